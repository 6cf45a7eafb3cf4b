// The library's INI members: the shared file's two sections that the maker's helper programs
// read, known by the codes "1" and "2"; any other code is the section's own name.
#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "lib/files/ini_core.h"

namespace qm::dll {

namespace {

constexpr ini::Section kSections[] = {
    ini::kWendlow,
    {u"2", u"ftp操作",
     u"host,port,username,password,encoding,localpath,remotepath,远程目录,back,ftp调用模块,"
     u"ftp调用模块说明"},
};

// No folders are made; mode 2 clears the keys given of any other section; a key without a
// value at its position is written empty rather than left with another key's value.
constexpr ini::Form kLibraryForm{kSections, false, true, true};

// A key or value argument as a vector: one value, a list, or a table's first row or column.
vb::Variant asList(MyDll& self, const vb::Variant& arg) {
    vb::Variant data = arg;
    return self.get_取一维simple(data, 1, 3, 1, 1);
}

// The caller's path variable learns the file's full path when it named the shared file.
void writeBackPath(Frame& f, size_t slot, const vb::String& path) {
    if (path != f.str(slot)) f.set(slot, vb::Variant(path));
}

}  // namespace

vb::Variant iniWriteMember(MyDll& self, Frame& f) {
    vb::String path = f.str(3);
    vb::Variant result = ini::write(kLibraryForm, f.str(0), asList(self, f.arg(1)), asList(self, f.arg(2)), path,
                                    f.i16(4));
    writeBackPath(f, 3, path);
    return result;
}

vb::Variant iniReadMember(MyDll& self, Frame& f) {
    vb::String path = f.str(2);
    vb::Variant result = ini::read(kLibraryForm, f.str(0), asList(self, f.arg(1)), path, f.str(3), f.i16(4));
    writeBackPath(f, 2, path);
    return result;
}

}  // namespace qm::dll
