/*
 * Builds JavaScript text for the page routines and runs it through the shared driver cd().
 * BuildLocatorScript writes the opening lines that leave a target in the page variables frame and
 * ele. BuildElementScript picks a template by action and fills its placeholders through
 * fillPlaceholders, which applies the script_text escapers. QueryElementsByScript and
 * MyHTMLBrowser::ExecuteScript first move the driver between the top document and the visible
 * iframe, then call the driver's ExecuteScript. Every driver call is wrapped in vb::valueOr, so a
 * failing call gives the fallback value instead of passing the failure on.
 */
#include "assistant/browser/script_builders.h"

#include "assistant/browser/cd.h"
#include "assistant/browser/element_ops.h"
#include "assistant/browser/my_html_browser.h"
#include "assistant/browser/script_text.h"
#include "assistant/browser/tabs.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/object.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {
namespace {

// Each frame line is built once from kVisibleFrameSelector. The window form serves jQuery scripts,
// which then call frame.$, and the document form serves DOM scripts.
const vb::String kFrameWindowLine =
    vb::String(u" frame = top.document.querySelector('") + kVisibleFrameSelector + u"').contentWindow ; ";
const vb::String kFrameDocumentLine =
    vb::String(u" frame = top.document.querySelector('") + kVisibleFrameSelector + u"').contentDocument ; ";
// The iframe element itself: the DOM templates reach its document as frame.contentDocument.
const vb::String kFrameElementLine =
    vb::String(u" frame = top.document.querySelector('") + kVisibleFrameSelector + u"') ; ";

// Expects a jQuery object in ele, as the locator of kind 3 or 4 with dialect 1 leaves it, and
// leaves its result in str. It returns nothing itself, so the caller appends its own return.
const char16_t kValueSnippet[] =
    u"      var type_ = ele.prop('type') ; var str = '' ;   "
    u"      if ( type_ == 'radio' || type_ == 'checkbox' ){  "
    u"                str =  ele.is(':checked')   /* 拼接元素值 */ }  "
    u"        else if ( ele.prop('tagName') == 'INPUT') { "
    u"                str = ele.val()  /* 拼接元素值 */ } "
    u"        else {  "
    u"                str = ele.text()   /* 拼接元素值 */ } ; ";

// An empty transPreId tags the tab id and URL with the timestamp alone; otherwise both carry the
// id, and the id also carries the timestamp. iEFlag 'I' selects trnType=ZI, and any other flag
// selects ZE.
const char16_t kTransitTabOpener[] =
    u"function openDetailTab(transPreId, iEFlag, leaveFlag){ "
    u"     var timestamp=(new Date()).valueOf(); var tabId = \"trnZgd\"; var tabName = \"转关申报\"; "
    u"var tabUrl = swProxyBasePath+\"sw/trn/trnZgd\"; "
    u"     if('I'==iEFlag){tabName = \"进口\"+tabName;tabUrl = tabUrl + \"?trnType=ZI\";}"
    u"else{tabName = \"出口\"+tabName;tabUrl = tabUrl + \"?trnType=ZE\";}  "
    u"     var tabParam ={transPreId : transPreId,operationType : 'trnZgdEdit',leaveFlag : leaveFlag};  "
    u"     if(!transPreId){transPreId =\"\";tabId = tabId+ timestamp;tabUrl = tabUrl +\"&timestamp=\"+timestamp;"
    u"tabName += transPreId;}else{tabId = tabId+ transPreId +timestamp;tabUrl = tabUrl +\"&transPreId=\"+transPreId;"
    u"tabName += transPreId;}  "
    u"     openTab(tabId, tabName, tabUrl, tabParam);}   ";

// Returns true as soon as one character lies in U+4E00..U+9FA5, and false for an empty text. For
// example, "#name" gives false, so that selector is kept as it stands.
bool holdsChineseLabel(vb::StringView text) {
    for (const char16_t c : text)
        if (c >= u'\u4E00' && c <= u'\u9FA5') return true;
    return false;
}

// The element id the section's field dictionary gives a caption ("" when it has none).
vb::String fieldIdForLabel(const vb::String& label, int16_t section, int16_t scope) {
    const vb::Variant dict = SectionIdLookup(section, 3, 1, u"", 1, scope);
    // A result that is no dictionary, a missing key, or a value that does not convert to text all
    // give the empty id.
    auto* d = dynamic_cast<vb::Dictionary*>(dict.objectPtr());
    const vb::Variant* id = d ? d->find(vb::Variant(label)) : nullptr;
    return id ? vb::TryCStr(*id).value_or(vb::String()) : vb::String();
}

// The template's placeholders in one pass: "@@" the selector (inside a double-quoted
// literal), "@#" the value and "@!" the attribute name (inside single-quoted ones). A value
// holding a placeholder is data and is never scanned again.
vb::String fillPlaceholders(vb::StringView tmpl, vb::StringView selector, vb::StringView value, vb::StringView attr) {
    vb::String out;
    out.reserve(tmpl.size() + selector.size() + value.size() + attr.size());
    for (size_t i = 0; i < tmpl.size(); ++i) {
        // A lone '@' at the end, or an '@' followed by any other character, is copied as it is, so
        // "a@b" stays "a@b".
        if (tmpl[i] == u'@' && i + 1 < tmpl.size()) {
            const char16_t next = tmpl[i + 1];
            if (next == u'@' || next == u'#' || next == u'!') {
                // For example, the selector a"b is written as a\"b and the value it's as it\'s, so
                // neither one closes the literal around it.
                out += next == u'@' ? script::jsDouble(selector) : script::jsSingle(next == u'#' ? value : attr);
                ++i;
                continue;
            }
        }
        out += tmpl[i];
    }
    return out;
}

}  // namespace

void attachDriverWhenNothing() {
    // The tab road itself asks the engine (the lapsed-login count): an attach never starts
    // another from inside it.
    static bool attaching = false;
    if (attaching || (cd().isObject() && !cd().isNothing())) return;
    attaching = true;
    // The destructor clears the flag on every way out of the function, a thrown failure included,
    // so a later call can attach again.
    struct Done {
        ~Done() { attaching = false; }
    } done;
    ActivateBrowserTab(vb::Variant(int16_t(1)), u"127.0.0.1:9222", vb::String(), true);
}

namespace script {

std::optional<vb::Variant> run(vb::StringView text, const vb::Variant& args) {
    if (!cd().isObject() || cd().isNothing()) return std::nullopt;
    // A failing call returns the empty optional passed as fallback, so callers cannot tell a
    // script error from a missing driver.
    return vb::valueOr(
        [&] {
            return std::optional<vb::Variant>(
                vb::callByName(cd(), u"ExecuteScript", vb::CallKind::Method, {vb::Variant(text), args}));
        },
        std::optional<vb::Variant>());
}

std::optional<int16_t> count(vb::StringView text) {
    const std::optional<vb::Variant> result = run(text);
    if (!result) return std::nullopt;
    return vb::valueOr([&] { return std::optional<int16_t>(vb::CInt(*result)); }, std::optional<int16_t>());
}

}  // namespace script

vb::String BuildLocatorScript(int16_t kind, vb::StringView selector, int16_t dialect) {
    const bool jq = dialect == 1;
    const vb::String fn = dialect == 2 ? u"querySelector" : dialect == 3 ? u"querySelectorAll" : u"";
    // For example, the selector #name becomes ('#name'). Kind 4 with dialect 1 then gives " ele =
    // top.window.$('#name')", and with dialect 2 it gives " ele =
    // top.document.querySelector('#name')".
    const vb::String quoted = u"('" + script::jsSingle(selector) + u"')";
    vb::String text;
    switch (kind) {
    case 1: text = jq ? kFrameWindowLine : kFrameDocumentLine; break;
    case 2: text = jq ? u" frame = top.window ; " : u" frame = top.document ; "; break;
    case 3: text = (jq ? kFrameWindowLine : kFrameDocumentLine) + (jq ? u" ele = frame.$" : u" ele = frame." + fn) + quoted; break;
    case 4: text = (jq ? u" ele = top.window.$" : u" ele = top.document." + fn) + quoted; break;
    default: return {};
    }
    // After escaping, the selector document.activeElement appears as a quoted literal. Removing
    // the quotes turns ('document.activeElement') into the expression (document.activeElement).
    return vb::Replace(text, u"'document.activeElement'", u"document.activeElement");
}

vb::String BuildElementScript(vb::String& selector, vb::StringView value, vb::StringView attr, int16_t action,
                              int16_t context, int16_t section, int16_t scope, int16_t dialect) {
    // The replacement happens before the templates are filled, so every action below uses the id,
    // not the label.
    if (section > 0 && holdsChineseLabel(selector)) selector = fieldIdForLabel(selector, section, scope);

    const bool jq = dialect == 1;
    vb::String fl;
    // Only context 1 gets a frame line. jQuery needs the frame's window to call frame.$, while the
    // DOM form keeps the iframe element and goes through its contentDocument.
    if (context == 1) fl = jq ? kFrameWindowLine : kFrameElementLine;
    vb::String one, all;
    if (context == 1 && jq) {
        one = all = u" frame.$(\"@@\")";
    } else if (context == 1) {
        one = u" frame.contentDocument.querySelector(\"@@\")";
        all = u" frame.contentDocument.querySelectorAll(\"@@\")";
    } else if (context == 2 && jq) {
        one = all = u" top.window.$(\"@@\")";
    } else if (context == 2) {
        one = u" top.document.querySelector(\"@@\")";
        all = u" top.document.querySelectorAll(\"@@\")";
    }

    vb::String tmpl;
    switch (action) {
    case 1: tmpl = fl + u"return " + all + u".length ;"; break;
    case 2:
        tmpl = jq ? fl + u"var ele =  " + one + u" ; " + u" if (ele.prop('tagName') == 'INPUT') {  " +
                        u"     return ele.val()  " + u"   }else{   " + u"     return ele.text() } ;"
                  : fl + u"var ele =  " + one + u" ; " + u" if (ele.tagName == 'INPUT') {  " +
                        u"     return ele.value  " + u"   }else{   " + u"     return ele.innerText} ;";
        break;
    case 3:
        tmpl = jq ? fl + u"var ele =  " + one + u" ; " + u" if (ele.prop('tagName') == 'INPUT') {  " +
                        u"     ele.val('@#')  " + u"   }else{   " + u"     ele.text('@#') } ;"
                  : fl + u"var ele =  " + one + u" ; " + u" if (ele.tagName == 'INPUT') {  " +
                        u"     ele.value = '@#'  " + u"   }else{   " + u"     ele.innerText = '@#'  } ;";
        break;
    // In the DOM form, only the first match is read or changed.
    case 4: tmpl = fl + u"return " + one + (jq ? u".attr('@!') ;" : u".getAttribute('@!') ;"); break;
    case 5: tmpl = fl + one + (jq ? u".attr('@!','@#') ;" : u".setAttribute('@!','@#') ;"); break;
    case 8: tmpl = fl + one + u".click() ;"; break;
    // Actions 9 and 11 return fixed texts without filling placeholders, so selector, value and
    // attr play no part.
    case 9: return kValueSnippet;
    case 11: return kTransitTabOpener;
    default: return {};
    }
    return fillPlaceholders(tmpl, selector, value, attr);
}

vb::Variant QueryElementsByScript(vb::StringView selector, int16_t context, int16_t single, int16_t dialect) {
    attachDriverWhenNothing();
    return vb::valueOr(
        [&]() -> vb::Variant {
            const bool atTop = vb::CBool(vb::callByName(cd(), u"ExecuteScript", vb::CallKind::Method,
                                                        {vb::Variant(u"return self==top")}));
            // For example, context 1 from the top finds the visible iframe and hands its element
            // to SwitchToFrame, and the driver stays there for later calls. Context 1 already
            // inside a frame moves nothing.
            if (context == 1 && atTop) {
                const vb::Variant frame = vb::callByName(
                    cd(), u"ExecuteScript", vb::CallKind::Method,
                    {vb::Variant(vb::String(u"return document.querySelector('") + kVisibleFrameSelector + u"');")});
                vb::callByName(cd(), u"SwitchToFrame", vb::CallKind::Method, {frame});
            } else if (context != 1 && !atTop) {
                vb::callByName(cd(), u"SwitchToParentFrame", vb::CallKind::Method, {});
            }
            // The check comes after the move, so an empty selector still moves the driver.
            if (selector.empty()) return {};
            const vb::String quoted = u"('" + script::jsSingle(selector) + u"')";
            vb::String text;
            // With selector #name, dialect 1 and single 1 give "return $('#name')[0]", and single
            // 0 gives "return $('#name').toArray()". Other dialects give "return
            // document.querySelector('#name')", or querySelectorAll when single is not 1.
            if (dialect == 1)
                text = u"return $" + quoted + (single == 1 ? u"[0]" : u".toArray()");
            else
                text = vb::String(u"return document.") + (single == 1 ? u"querySelector" : u"querySelectorAll") + quoted;
            return vb::callByName(cd(), u"ExecuteScript", vb::CallKind::Method, {vb::Variant(text)});
        },
        vb::Variant());
}

vb::Variant MyHTMLBrowser::ExecuteScript(vb::StringView code, const vb::Variant& argS, int16_t No, int16_t No2) {
    return vb::valueOr(
        [&]() -> vb::Variant {
            switch (No) {
            case 1: {
                // With an empty selector, QueryElementsByScript only moves the driver: into the
                // visible iframe for No2 1, and to the parent frame for any other No2. The code
                // then runs unchanged there.
                QueryElementsByScript(u"", No2, 1, 1);
                // The caller takes the result with Set: a value that is no object would fail there.
                vb::Variant result = vb::callByName(cd(), u"ExecuteScript", vb::CallKind::Method, {vb::Variant(code), argS});
                return result.isObject() ? result : vb::Variant();
            }
            case 2:
                // Modes 2 and 3 stay in the driver's current frame and prefix a jQuery locator
                // with an empty selector. No2 1 sets frame to the iframe's window and No2 2 sets
                // it to top.window, while a No2 outside 1 to 4 adds nothing.
                return vb::callByName(cd(), u"ExecuteScript", vb::CallKind::Method,
                                      {vb::Variant(BuildLocatorScript(No2, u"", 1) + vb::String(code)), argS});
            case 3:
                vb::callByName(cd(), u"ExecuteScript", vb::CallKind::Method,
                               {vb::Variant(BuildLocatorScript(No2, u"", 1) + vb::String(code)), argS});
                return {};
            default: return {};
            }
        },
        vb::Variant());
}

// Passes through to the shared MyHTMLBrowser instance, with mode as No and context as No2.
vb::Variant ExecuteScriptAnyFrame(vb::StringView code, const vb::Variant& argS, int16_t mode, int16_t context) {
    return myHTMLBrowser().ExecuteScript(code, argS, mode, context);
}

}  // namespace qm
