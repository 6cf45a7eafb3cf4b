/*
 * Keeps one process-wide State under a mutex: the rows (built-ins plus any a test added), the
 * values the settings file gave, read once, and test overrides. setting() first checks the
 * overrides, newest first, then loads the file if needed, then returns the file's value for the
 * matching row or else that row's built-in value. readSettingsText parses the file line by line
 * into values indexed like the rows, dropping any secret that arrives in a form this platform may
 * not accept. The indexes stay aligned because rowsLocked always lists the built-in rows first and
 * the added rows after them.
 */
#include "lib/settings/settings.h"

#include <filesystem>
#include <mutex>
#include <string>

#include "lib/files/my_class_files.h"
#include "lib/settings/setting_table.h"
#include "platform/env.h"
#include "platform/paths.h"
#include "platform/secrets.h"
#include "runtime/error.h"
#include "runtime/variant.h"

namespace qm::settings {

using vb::String;
using vb::StringView;

namespace {

// fromFile is indexed like rowsLocked(), so a row's value sits at the same position as the row.
// Later entries in overrides win because the search runs backward.
struct State {
    std::mutex mutex;
    bool loaded = false;
    std::vector<std::optional<String>> fromFile;  // by row of the table
    std::vector<std::pair<String, String>> overrides;
    std::vector<SettingRow> extraRows;
};

State& state() {
    static State s;
    return s;
}

// The caller must hold s.mutex; the list is rebuilt on every call, built-in rows first, so their
// indexes never shift.
std::vector<SettingRow> rowsLocked(const State& s) {
    const auto own = builtInRows();
    std::vector<SettingRow> rows(own.begin(), own.end());
    rows.insert(rows.end(), s.extraRows.begin(), s.extraRows.end());
    return rows;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs are trimmed; a line's CR has already been removed.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Strict UTF-8 (what decodes and encodes back to the same bytes), without control
// characters other than the tab.
std::optional<String> cleanText(std::string_view bytes) {
    // Rejects control bytes other than tab, and DEL. The round trip then refuses any bytes that
    // the UTF-8 conversion cannot give back unchanged.
    for (unsigned char c : bytes)
        if ((c < 0x20 && c != '\t') || c == 0x7f) return std::nullopt;
    String text = vb::fromUtf8(bytes);
    if (vb::toUtf8(text) != bytes) return std::nullopt;
    return text;
}

// "PROTECTED:" is the same sealed form: a value in any case of the prefix is never a secret
// in clear.
bool hasProtectedPrefix(StringView value) {
    return value.size() >= kProtectedPrefix.size() &&
           vb::equalsIgnoreCase(value.substr(0, kProtectedPrefix.size()), kProtectedPrefix);
}

// The secret a protected form holds, when this user's seal opens it and it is UTF-8.
std::optional<String> unprotect(StringView value) {
    // "protected:" with nothing after it, a Base64 decode that does not give an array, or a seal
    // that fails to open all give nullopt.
    if (value.size() <= kProtectedPrefix.size() || !hasProtectedPrefix(value)) return std::nullopt;
    const vb::Variant bytes = myClassFiles().Base64Decode(String(value.substr(kProtectedPrefix.size())));
    if (!bytes.isArray()) return std::nullopt;
    const auto data = bytes.array().byteData();
    std::optional<std::string> clear =
        platform::unsealForUser(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!clear) return std::nullopt;
    std::optional<String> text = cleanText(*clear);
    // The clear bytes are wiped only after cleanText has copied them into the result; wiping first
    // would hand zeros to the check.
    std::fill(clear->begin(), clear->end(), '\0');
    return text;
}

// The path QMHELPER_SETTINGS names, as a Windows path (on Linux the variable holds a Linux
// path, which has its Windows name on Z:).
std::optional<String> settingsPath() {
    const std::optional<String> value = platform::getEnv(kSettingsVariable);
    if (!value || value->empty()) return std::nullopt;
    return platform::fromNative(std::filesystem::path(*value));
}

// loaded is set before reading, so a missing or unreadable file is not retried until a reset.
// fromFile is sized to the rows first, so every index is valid even when no file supplies values.
void loadLocked(State& s) {
    if (s.loaded) return;
    s.loaded = true;
    const std::vector<SettingRow> rows = rowsLocked(s);
    s.fromFile.assign(rows.size(), std::nullopt);
    const std::optional<String> path = settingsPath();
    if (!path) return;
    const auto file = platform::readFileNotingOwner(*path, kMaxSettingsFile);
    if (!file) return;
    s.fromFile = readSettingsText(file->bytes, rows, file->ownerOnly);
}

}  // namespace

// Returns a copy, so the caller can use it without holding the lock.
std::vector<SettingRow> settingRows() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return rowsLocked(s);
}

std::vector<std::optional<String>> readSettingsText(std::string_view bytes, std::span<const SettingRow> table,
                                                    bool ownerOnly) {
    std::vector<std::optional<String>> values(table.size());
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!bytes.empty()) {
        // Splits at LF; a last line without one is taken whole.
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The length is checked before trimming, so blanks count toward kMaxSettingsLine.
        if (line.size() > kMaxSettingsLine) continue;
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        // Only the first "=" splits, so "Key = a=b" gives name "Key" and value "a=b".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::optional<String> name = cleanText(trimmed(line.substr(0, eq)));
        std::optional<String> value = cleanText(trimmed(line.substr(eq + 1)));
        if (!name || !value) continue;
        for (size_t i = 0; i < table.size(); ++i) {
            if (!vb::equalsIgnoreCase(table[i].name, *name)) continue;
            // On a platform that seals secrets, the value must unseal or it is dropped. Elsewhere,
            // a clear secret is kept only from an owner-only file, and a protected form is always
            // dropped.
            if (table[i].secret) {
                if (platform::sealsSecrets())
                    value = unprotect(*value);
                else if (!ownerOnly || hasProtectedPrefix(*value))
                    value.reset();  // nothing here opens a sealed form
            }
            // A later good line overwrites an earlier one for the same row; a line whose value was
            // dropped leaves the earlier value in place.
            if (value) values[i] = std::move(value);
            break;
        }
    }
    return values;
}

String setting(StringView name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Overrides are checked before loading, so a test that sets one never reads the file.
    for (auto it = s.overrides.rbegin(); it != s.overrides.rend(); ++it)
        if (vb::equalsIgnoreCase(it->first, name)) return it->second;
    loadLocked(s);
    const std::vector<SettingRow> rows = rowsLocked(s);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!vb::equalsIgnoreCase(rows[i].name, name)) continue;
        if (i < s.fromFile.size() && s.fromFile[i]) return *s.fromFile[i];
        return String(rows[i].builtIn);
    }
    // The error names only the requested name and never a value.
    vb::raise(5, u"没有名为“" + String(name) + u"”的设置");
}

String makerSiteAddress() {
    String address = setting(kMakerSiteAddress);
    if (address.empty()) address = u"https://" + setting(kMakerWebHost);
    while (!address.empty() && address.back() == u'/') address.pop_back();
    return address;
}

// Rows added by addRowsForTests stay in place.
void resetSettingsForTests() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.fromFile.clear();
    s.overrides.clear();
}

void overrideSettingForTests(StringView name, StringView value) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.overrides.emplace_back(String(name), String(value));
}

// Marks the state unloaded so the next use rereads the file and sizes fromFile to the longer
// table; overrides are kept.
void addRowsForTests(std::span<const SettingRow> rows) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.extraRows.assign(rows.begin(), rows.end());
    s.loaded = false;
}

}  // namespace qm::settings
