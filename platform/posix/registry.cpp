// registry.h's system registry on Linux: the *.reg files under the drives root, read again
// when they change; keys and values stay in registry.cpp, the file format in registry_text.cpp.
#include "platform/registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/paths.h"
#include "platform/registry_text.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// What tells a file's content changed, without reading it.
struct Stamp {
    std::string name;
    int64_t seconds = 0, nanoseconds = 0;
    int64_t size = 0;
    uint64_t inode = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

struct Loaded : RegistryTreeOwner {
    RegistryTree data;
    const RegistryTree& tree() const override { return data; }
};

bool isRegFile(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".reg";
}

class FileRegistry : public Registry {
public:
    RegistryStatus openKey(RegistryRoot root, vb::StringView path, RegistryView view,
                           std::unique_ptr<RegistryKeyImpl>& out) override {
        return openTreeKey(current(), root, path, view, out);
    }

private:
    // The files as they are now: read again when the folder or any file's stamp changed.
    std::shared_ptr<Loaded> current() {
        const fs::path folder = drivesRoot() / "registry";
        std::vector<Stamp> stamps;
        std::error_code ec;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (!isRegFile(it->path())) continue;
            struct stat st {};
            if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            stamps.push_back({it->path().filename().string(), int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec),
                              int64_t(st.st_size), uint64_t(st.st_ino)});
        }
        std::sort(stamps.begin(), stamps.end(), [](const Stamp& a, const Stamp& b) { return a.name < b.name; });

        std::lock_guard lock(mutex_);
        if (loaded_ && folder == folder_ && stamps == stamps_) return loaded_;
        auto fresh = std::make_shared<Loaded>();
        for (const Stamp& s : stamps) {
            std::ifstream in(folder / s.name, std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            fresh->data.apply(content.str());
        }
        folder_ = folder;
        stamps_ = std::move(stamps);
        loaded_ = fresh;
        return fresh;
    }

    std::mutex mutex_;
    fs::path folder_;
    std::vector<Stamp> stamps_;
    std::shared_ptr<Loaded> loaded_;
};

}  // namespace

Registry& systemRegistry() {
    static FileRegistry r;
    return r;
}

}  // namespace platform
