// The INI file C:\.zolv\zolv.ini: the workbooks and the maker's helper programs, which start
// without arguments, take their parameters from its numbered sections.
#include <array>
#include <optional>

#include "lib/environment/my_class_environment.h"
#include "lib/array/my_array.h"
#include "lib/array/value_rules.h"
#include "lib/files/ini_core.h"
#include "lib/files/my_class_files.h"
#include "lib/files/my_folder.h"
#include "lib/files/text_form.h"
#include "platform/profile.h"
#include "runtime/convert.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

constexpr StringView kDefaultPath = u"C:\\.zolv\\zolv.ini";

constexpr std::array<ini::Section, 5> kSections{{
    ini::kWendlow,
    {u"2", u"ftp操作",
     u"host,port,username,password,encoding,localpath,remotepath,远程目录,back,ftp调用模块,"
     u"ftp调用模块说明a,ftp调用模块说明b"},
    {u"3", u"Hobvane",
     u"x,y,鼠标操作左单击_左双击_右单击,按键名,按键操作press_按住_放开_组合,time,text,pngpath,"
     u"信息窗口alert_option_password_prompt,返填信息,调用模块,调用模块说明a,调用模块说明b"},
    {u"4", u"屏幕选择区域截图", u"pngpath,传入坐标,返填信息,截图调用模块,截图调用模块说明"},
    {u"5", u"浏览器路径", u"浏览器路径"},
}};

// The assistant's form: its folders are created, a short value list leaves keys alone, and
// mode 2 knows only the table's sections.
constexpr ini::Form kAssistantForm{kSections, true, false, false};

// "zolv" stands for the hand-off file, and the caller's argument learns its full path.
void resolvePath(String& pathname) {
    if (pathname == u"zolv") pathname = String(kDefaultPath);
}

int32_t upperOf(const Variant& vector) {
    if (!vector.isArray() || vector.array().dims() != 1) return -1;
    return vector.array().ubound();
}

bool hasLineBreak(StringView s) {
    return s.find(u'\r') != StringView::npos || s.find(u'\n') != StringView::npos;
}

// What a plain INI line cannot carry without becoming another line, another key or a
// section header for the programs that read the file. Such texts are not written: the file
// has no escaping that those programs would undo.
bool safeSection(StringView s) { return !hasLineBreak(s) && s.find(u']') == StringView::npos; }

bool safeKey(StringView key) {
    if (hasLineBreak(key) || key.find(u'=') != StringView::npos) return false;
    // The blanks a reader skips before a line's first character.
    const size_t first = key.find_first_not_of(u" \t\v\f\x1A");
    return first == StringView::npos || (key[first] != u'[' && key[first] != u';');
}

bool safeValue(StringView value) { return !hasLineBreak(value); }

}  // namespace

namespace ini {

const Section* findSection(const Form& form, StringView code) {
    for (const Section& s : form.sections)
        if (s.code == code) return &s;
    return nullptr;
}

namespace {

String sectionName(const Form& form, StringView code) {
    const Section* s = findSection(form, code);
    return String(s ? s->name : code);
}

// Mode 2's keys: a known section's own list; elsewhere the keys given, or none.
Variant mode2Keys(const Form& form, StringView code, Variant given) {
    if (const Section* s = findSection(form, code)) return Variant(vb::Split(s->keys, u","));
    return form.clearGivenKeysOfOtherSections ? given : Variant(vb::Split(StringView(), u","));
}

}  // namespace

Variant write(const Form& form, StringView code, Variant keys, const Variant& values, String& pathname,
              int16_t mode) {
    const String name = sectionName(form, code);
    if (mode == 2) keys = mode2Keys(form, code, std::move(keys));
    resolvePath(pathname);
    if (form.createFolders) {
        String folder = pathname;
        myFolder().set_新建文件夹(folder, u"", true);
    }

    const bool sectionOk = safeSection(name);
    for (int32_t i = 0; i <= upperOf(keys); ++i) {
        const std::optional<Variant> k = arrayrules::element(keys, i);
        if (!k) continue;
        const std::optional<String> key = textFormOf(*k);
        if (!key || key->empty()) continue;
        std::optional<String> value;
        if (mode == 2) {
            value = String();
        } else if (const std::optional<Variant> v = arrayrules::element(values, i)) {
            value = textFormOf(*v);
        } else if (form.emptyValueForMissing) {
            value = String();
        }
        if (!value) continue;
        if (!sectionOk || !safeKey(*key) || !safeValue(*value)) continue;
        platform::writeProfileString(name, *key, *value, pathname);
    }
    return vb::Array::vector({keys, values}, 1);
}

Variant read(const Form& form, StringView code, Variant keys, String& pathname, StringView ifNO, int16_t mode) {
    const String name = sectionName(form, code);
    if (mode == 2) keys = mode2Keys(form, code, std::move(keys));
    resolvePath(pathname);
    const int32_t upper = upperOf(keys);
    vb::Array values(vb::vbVariant, {vb::Bound{0, upper}});
    for (int32_t i = 0; i <= upper; ++i) {
        const std::optional<Variant> k = arrayrules::element(keys, i);
        const String key = k ? textFormOf(*k).value_or(String()) : String();
        String value;
        // The profile functions answer an empty key name with the empty text.
        if (!key.empty()) value = platform::readProfileString(name, key, ifNO, pathname);
        std::erase(value, u'\0');
        values.set(i, Variant(std::move(value)));
    }
    return vb::Array::vector({keys, Variant(std::move(values))}, 1);
}

}  // namespace ini

Variant MyClassFiles::ini_python程序配置文件key(StringView section, int16_t form) {
    const ini::Section* s = ini::findSection(kAssistantForm, section);
    const StringView keys = s ? s->keys : StringView();
    if (form == 1) return Variant(String(keys));
    if (form == 2) return Variant(vb::Split(keys, u","));
    return {};
}

Variant MyClassFiles::iniFile_write(StringView section, const Variant& Key, const Variant& Value,
                                    String& pathname, int16_t mode) {
    // Keys and values as vectors: a single value becomes a one-element list, a table gives
    // its first row or column.
    return ini::write(kAssistantForm, section, myArray().array_(Variant(Key)), myArray().array_(Variant(Value)),
                      pathname, mode);
}

Variant MyClassFiles::iniFile_write(StringView section, const Variant& Key, const Variant& Value,
                                    String&& pathname, int16_t mode) {
    return iniFile_write(section, Key, Value, pathname, mode);
}

Variant MyClassFiles::iniFile_read(StringView section, const Variant& Key, String& pathname,
                                   StringView ifNO, int16_t mode) {
    return ini::read(kAssistantForm, section, myArray().array_(Variant(Key)), pathname, ifNO, mode);
}

Variant MyClassFiles::iniFile_read(StringView section, const Variant& Key, String&& pathname,
                                   StringView ifNO, int16_t mode) {
    return iniFile_read(section, Key, pathname, ifNO, mode);
}

Variant MyClassFiles::ini_读写浏览器安装路径(int16_t operation, int16_t browser, String& fullpath) {
    struct Browser {
        StringView key;
        int32_t processCode;
    };
    static constexpr Browser browsers[] = {
        {u"chrome", 1}, {u"opera", 6}, {u"edge", 5}, {u"firefox", 8}, {u"360极速", 7}};
    // A browser without a key does nothing.
    if (browser < 1 || browser > 5) return {};
    const Browser& b = browsers[browser - 1];
    if (fullpath.empty())
        fullpath = vb::TextOf(myClassEnvironment().get_Process进程_可筛选(String(), 1, b.processCode, 1));
    const Variant key(String(b.key));
    if (operation == 1) {
        const Variant read = iniFile_read(u"5", key, u"zolv", u"", 1);
        return read.array().get(2).array().get(0);
    }
    if (operation == 2 || (operation == 3 && !fullpath.empty()))
        iniFile_write(u"5", key, Variant(fullpath), u"zolv", 1);
    return {};
}

Variant MyClassFiles::ini_读写浏览器安装路径(int16_t operation, int16_t browser, String&& fullpath) {
    return ini_读写浏览器安装路径(operation, browser, fullpath);
}

}  // namespace qm
