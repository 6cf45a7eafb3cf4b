// Arbitrary bytes as a zip archive, extracted into memory: the reader refuses or reads,
// never crashes, and never names a place outside the target.
#include <cstdint>
#include <cstdlib>

#include "lib/files/zip_reader.h"

namespace {

// A sink that extracts nothing: it aborts the process on any relative path that could leave the
// target, so a crash report means the reader let such a name through.
class CheckingSink : public qm::zip::Sink {
public:
    bool makeFolder(const vb::String& relative) override {
        check(relative);
        return true;
    }
    bool beginFile(const vb::String& relative) override {
        check(relative);
        return true;
    }
    // Counts the bytes received into written, so writes still run without anything being stored.
    bool write(const char*, size_t n) override {
        written += n;
        return true;
    }
    bool endFile(bool) override { return true; }
    uint64_t written = 0;

private:
    // Aborts on an empty path, a leading backslash, any ":" and any "/", because the sink is
    // promised parts joined only with "\\".
    static void check(const vb::String& relative) {
        if (relative.empty() || relative.front() == u'\\' || relative.find(u':') != vb::String::npos ||
            relative.find(u'/') != vb::String::npos)
            std::abort();
        size_t i = 0;
        // Running while i <= size also checks the part after the last backslash, so a trailing
        // backslash gives an empty last part and aborts.
        while (i <= relative.size()) {
            size_t j = relative.find(u'\\', i);
            if (j == vb::String::npos) j = relative.size();
            const vb::String part = relative.substr(i, j - i);
            // Aborts on an empty part and on a part made only of dots and blanks, such as "..",
            // "..." or ". .".
            if (part.empty() || part.find_first_not_of(u". ") == vb::String::npos) std::abort();
            i = j + 1;
        }
    }
};

}  // namespace

// The archive is opened over the fuzzer's bytes; a refusal ends the run, and the result of
// extractAll is ignored because only aborts and crashes count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto archive = qm::zip::Archive::open(qm::zip::memorySource(bytes));
    if (!archive) return 0;
    CheckingSink sink;
    archive->extractAll(sink);
    return 0;
}
