// Zip extraction and listing of MyFolder, over the zip reader.
#include "lib/array/my_array.h"
#include "lib/condition/my_class_condition.h"
#include "lib/files/folder_internal.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "lib/files/zip_reader.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace {

// One archive into one folder, created first. An archive that cannot be read (or is
// refused) writes nothing.
void extractInto(MyFolder& f, const vb::String& archive, const vb::String& target) {
    // The target is created before the archive is opened, so it exists even when nothing is
    // extracted.
    vb::String folder = target;
    f.set_新建文件夹(folder, u"", false);
    auto a = zip::Archive::open(zip::fileSource(archive));
    // Nothing is written if the archive does not open or the folder could not be made.
    if (!a || !f.isFolder(target)) return;
    auto sink = zip::folderSink(target);
    a->extractAll(*sink);
}

}  // namespace

vb::Variant MyFolder::Zip_抽取文件(const vb::Variant& Source, vb::Variant& Target) {
    vb::Variant sources;
    // Source becomes a one-dimensional list; anything else, or an empty list, returns Empty
    // without work.
    vb::resume([&] { sources = myArray().get_取一维simple_byval(Source, 1, 3, 1); });
    if (!sources.isArray() || sources.array().dims() != 1 || sources.array().ubound() < 0) return {};
    const vb::Array& src = sources.array();

    bool single = false;
    vb::resume([&] {
        // A text or Error target (Error is the type name of a missing argument) means one target
        // for all sources; an array target pairs with sources by index.
        single = isMatchTrue(kj::IsMatchAnyParam(vb::Variant(vb::TypeName(Target)), vb::Variant(u"String,Error"), 2));
    });
    if (single && (myClassFiles().is_Missing(Target) || vb::TextOf(Target).empty())) {
        const vb::String first = vb::TextOf(src.get(src.lbound()));
        // An empty or missing single target is written back as the first source's folder: its
        // parent when it is a file, itself otherwise.
        Target = vb::Variant(isFile(first) ? folder_detail::parentOf(first) : first);
    }
    vb::Variant targets;
    vb::resume([&] { targets = myArray().get_取一维simple_byval(Target, 1, 3, 1); });
    if (!targets.isArray()) return {};

    for (int32_t i = src.lbound(); i <= src.ubound(); ++i) {
        // Each source runs under its own resume, so a failure skips only that source.
        vb::resume([&] {
            const vb::String source = vb::CStr(src.get(i));
            // Paired targets are read at the source's index, so both lists need the same bounds; a
            // single target always uses its first element.
            const vb::String target = vb::CStr(targets.array().get(single ? targets.array().lbound() : i));
            if (isFolder(source)) {
                vb::String folder = source;
                // A folder source yields its archives from a listing filtered by ".zip", each
                // extracted into the same target.
                const vb::Variant archives = get_Filelist(folder, 2, u"DateCreated", vb::Variant(u".zip"),
                                                          vb::Variant(int16_t(2)), true, false, false, true);
                if (!archives.isArray()) return;
                for (int32_t k = 0; k <= archives.array().ubound(); ++k)
                    extractInto(*this, vb::CStr(archives.array().get(k)), target);
            } else {
                extractInto(*this, source, target);
            }
        });
    }
    return {};
}

vb::Variant MyFolder::Zip_抽取文件(const vb::Variant& Source, vb::Variant&& Target) {
    return Zip_抽取文件(Source, Target);
}

// Each entry counts only by its first path part; later entries under an already-seen part can only
// set its folder flag, so rows keep the order of first appearance.
vb::Variant MyFolder::zip_获取包内文件信息(vb::StringView pathname) {
    std::vector<vb::Variant> names, paths, folders, links;
    if (auto a = zip::Archive::open(zip::fileSource(pathname))) {
        for (const zip::Entry& e : a->entries()) {
            const vb::String& top = e.parts.front();
            const bool folder = e.parts.size() > 1 || e.folder;
            bool seen = false;
            for (size_t k = 0; k < names.size(); ++k) {
                if (names[k].str() == top) {
                    if (folder) folders[k] = vb::Variant(true);
                    seen = true;
                    break;
                }
            }
            if (seen) continue;
            names.emplace_back(top);
            paths.emplace_back(vb::String(pathname) + u"\\" + top);
            folders.emplace_back(folder);
            // A link is a non-folder whose name ends in ".lnk" in any case.
            links.emplace_back(!folder && top.size() >= 4 &&
                               vb::upperCased(vb::StringView(top).substr(top.size() - 4)) == u".LNK");
        }
    }
    // An archive that fails to open gives four empty vectors.
    return vb::Array::vector({vb::Array::vector(std::move(names)), vb::Array::vector(std::move(paths)),
                              vb::Array::vector(std::move(folders)), vb::Array::vector(std::move(links))});
}

}  // namespace qm
