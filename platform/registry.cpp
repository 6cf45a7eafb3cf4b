/*
 * Routes openRegistryKey to the registry installed by setRegistry, or to systemRegistry() while
 * none is installed, and serves keys from a RegistryTree held in memory. A TreeKey points into its
 * owner's tree and keeps the owner alive through a shared_ptr. Every open, whether from
 * openTreeKey or from a key's own open, first asks the owner's opening() to log and possibly
 * refuse the path, then looks the node up. Each TreeKey reports its construction and destruction
 * to the owner, which is how MemoryRegistry counts the keys still open; RegistryKey turns a
 * missing backend key into kRegistryInvalidHandle.
 */
#include "platform/registry.h"

#include <atomic>
#include <mutex>

#include "platform/registry_text.h"

namespace platform {

namespace {

// Null means the system's registry. The release store in setRegistry pairs with the acquire load
// in openRegistryKey, so an installed registry is seen fully built.
std::atomic<Registry*> installed{nullptr};

// A key of a tree held in memory.
class TreeKey : public RegistryKeyImpl {
public:
    TreeKey(std::shared_ptr<RegistryTreeOwner> owner, RegistryRoot root, vb::String path, RegistryView view,
            const RegistryNode* node)
        : owner_(std::move(owner)), root_(root), path_(std::move(path)), view_(view), node_(node) {
        // Paired with closed() in the destructor, so the owner's count equals the number of
        // TreeKeys alive.
        owner_->opened();
    }
    ~TreeKey() override { owner_->closed(); }

    // The owner is asked with the full path from the root, not the subkey, so its log and refusals
    // see path_ "SOFTWARE" plus subkey "Uninstall\\App" as "SOFTWARE\\Uninstall\\App". The
    // backslash goes in only when both parts are non-empty.
    RegistryStatus open(vb::StringView subkey, std::unique_ptr<RegistryKeyImpl>& out) override {
        vb::String full = path_;
        if (!full.empty() && !subkey.empty()) full += u'\\';
        full += subkey;
        // Checked before the lookup, so a refused path answers access denied even where no key
        // exists; the lookup itself is relative to this key's node.
        if (auto s = owner_->opening(root_, full, view_); !s.ok()) return s;
        const RegistryNode* node = node_->find(subkey);
        if (!node) return {kRegistryNotFound};
        out = std::make_unique<TreeKey>(owner_, root_, std::move(full), view_, node);
        return {};
    }
    RegistryStatus subkeys(std::vector<vb::String>& names) override {
        names = node_->subkeyNames();
        return {};
    }
    RegistryStatus value(vb::StringView name, RegistryValue& out) override {
        // Values are stored under their upper-cased name, so "text" finds "Text".
        const auto it = node_->values.find(vb::upperCased(name));
        if (it == node_->values.end()) return {kRegistryNotFound};
        out = it->second.value;
        return {};
    }

private:
    std::shared_ptr<RegistryTreeOwner> owner_;
    RegistryRoot root_;
    vb::String path_;
    RegistryView view_;
    const RegistryNode* node_;
};

}  // namespace

// The same steps as TreeKey::open, starting from the root node of the owner's tree; path "" opens
// that root node itself.
RegistryStatus openTreeKey(const std::shared_ptr<RegistryTreeOwner>& owner, RegistryRoot root, vb::StringView path,
                           RegistryView view, std::unique_ptr<RegistryKeyImpl>& out) {
    if (auto s = owner->opening(root, path, view); !s.ok()) return s;
    const RegistryNode* node = owner->tree().root(root).find(path);
    if (!node) return {kRegistryNotFound};
    out = std::make_unique<TreeKey>(owner, root, vb::String(path), view, node);
    return {};
}

// ---- Values and keys ---------------------------------------------------------------------

vb::String RegistryValue::text() const {
    vb::String out;
    out.reserve(bytes.size() / 2);
    // Reads byte pairs little-endian; i + 1 < size leaves an odd last byte out. E.g. 41 00 42 00
    // 00 00 43 00 gives "AB", stopping at the zero unit.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        if (c == 0) break;
        out += c;
    }
    return out;
}

std::optional<uint32_t> RegistryValue::dword() const {
    if (type != kRegDword || bytes.size() != 4) return std::nullopt;
    uint32_t n = 0;
    // From the highest byte down: bytes 2a 00 00 00 give 42.
    for (int k = 3; k >= 0; --k) n = (n << 8) | uint8_t(bytes[size_t(k)]);
    return n;
}

RegistryKey RegistryKey::open(vb::StringView subkey) const {
    // The default RegistryKey carries kRegistryInvalidHandle as its status.
    if (!impl_) return {};
    std::unique_ptr<RegistryKeyImpl> out;
    const RegistryStatus s = impl_->open(subkey, out);
    // A failed open gives an empty key holding the backend's status (not found or access denied).
    if (!s.ok()) return {nullptr, s};
    return {std::move(out), {}};
}

std::vector<vb::String> RegistryKey::subkeys(RegistryStatus* status) const {
    std::vector<vb::String> names;
    const RegistryStatus s = impl_ ? impl_->subkeys(names) : RegistryStatus{kRegistryInvalidHandle};
    if (status) *status = s;
    return names;
}

std::optional<RegistryValue> RegistryKey::value(vb::StringView name, RegistryStatus* status) const {
    RegistryValue v;
    const RegistryStatus s = impl_ ? impl_->value(name, v) : RegistryStatus{kRegistryInvalidHandle};
    if (status) *status = s;
    if (!s.ok()) return std::nullopt;
    return v;
}

RegistryKey openRegistryKey(RegistryRoot root, vb::StringView path, RegistryView view) {
    Registry* r = installed.load(std::memory_order_acquire);
    std::unique_ptr<RegistryKeyImpl> out;
    const RegistryStatus s = (r ? *r : systemRegistry()).openKey(root, path, view, out);
    if (!s.ok()) return {nullptr, s};
    return {std::move(out), {}};
}

void setRegistry(Registry* registry) { installed.store(registry, std::memory_order_release); }

// ---- MemoryRegistry ----------------------------------------------------------------------

struct MemoryRegistry::State : RegistryTreeOwner {
    // Guards every field below, for the calls made through the owner interface as well as
    // MemoryRegistry's own methods.
    mutable std::mutex mutex;
    RegistryTree data;
    std::vector<Open> opens;
    std::vector<std::pair<RegistryRoot, vb::String>> refused;
    int openKeys = 0;

    const RegistryTree& tree() const override { return data; }
    RegistryStatus opening(RegistryRoot root, vb::StringView path, RegistryView view) override {
        std::lock_guard lock(mutex);
        // Every attempt is logged first, refused and missing ones included.
        opens.push_back({root, vb::String(path), view});
        const auto names = registryPathNames(path);
        for (const auto& [r, p] : refused) {
            if (r != root) continue;
            const auto denied = registryPathNames(p);
            // A refused path with more names than the one asked lies below it, so it does not
            // apply.
            if (denied.size() > names.size()) continue;
            bool below = true;
            for (size_t i = 0; i < denied.size() && below; ++i) below = vb::equalsIgnoreCase(denied[i], names[i]);
            if (below) return {kRegistryAccessDenied};
        }
        return {};
    }
    void opened() override {
        std::lock_guard lock(mutex);
        ++openKeys;
    }
    void closed() override {
        std::lock_guard lock(mutex);
        --openKeys;
    }
};

MemoryRegistry::MemoryRegistry() : state_(std::make_shared<State>()) {}
MemoryRegistry::~MemoryRegistry() = default;

void MemoryRegistry::load(std::string_view regText) {
    std::lock_guard lock(state_->mutex);
    state_->data.apply(regText);
}

void MemoryRegistry::set(RegistryRoot root, vb::StringView path, vb::StringView name, RegistryValue value) {
    std::lock_guard lock(state_->mutex);
    // make creates the missing keys on the way; the slot is keyed by the upper-cased name and
    // keeps the spelling it was first set with.
    auto& slot = state_->data.root(root).make(path).values[vb::upperCased(name)];
    if (slot.name.empty()) slot.name = vb::String(name);
    slot.value = std::move(value);
}

void MemoryRegistry::setText(RegistryRoot root, vb::StringView path, vb::StringView name, vb::StringView text) {
    // Stored as UTF-16LE with a terminating NUL unit, the bytes the .reg reader gives a quoted
    // text.
    RegistryValue v{kRegSz, {}};
    for (char16_t c : text) {
        v.bytes += char(c & 0xFF);
        v.bytes += char(c >> 8);
    }
    v.bytes.append(2, '\0');
    set(root, path, name, std::move(v));
}

void MemoryRegistry::setDword(RegistryRoot root, vb::StringView path, vb::StringView name, uint32_t number) {
    RegistryValue v{kRegDword, {}};
    // Little-endian, so 1 becomes 01 00 00 00.
    for (int k = 0; k < 4; ++k) v.bytes += char((number >> (8 * k)) & 0xFF);
    set(root, path, name, std::move(v));
}

void MemoryRegistry::createKey(RegistryRoot root, vb::StringView path) {
    std::lock_guard lock(state_->mutex);
    state_->data.root(root).make(path);
}

void MemoryRegistry::refuse(RegistryRoot root, vb::StringView path) {
    std::lock_guard lock(state_->mutex);
    state_->refused.emplace_back(root, vb::String(path));
}

std::vector<MemoryRegistry::Open> MemoryRegistry::opens() const {
    std::lock_guard lock(state_->mutex);
    return state_->opens;
}

int MemoryRegistry::openKeys() const {
    std::lock_guard lock(state_->mutex);
    return state_->openKeys;
}

RegistryStatus MemoryRegistry::openKey(RegistryRoot root, vb::StringView path, RegistryView view,
                                       std::unique_ptr<RegistryKeyImpl>& out) {
    // Hands over the shared State, so keys opened here keep it alive even after this
    // MemoryRegistry is destroyed.
    return openTreeKey(state_, root, path, view, out);
}

}  // namespace platform
