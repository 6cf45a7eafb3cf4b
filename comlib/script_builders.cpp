// The form-filling script builders: jQuery scripts that fill a page form from one JSON
// object, or load or append the rows of a bootstrap table. Only the text is built, from
// fixed fragments (kept character for character: the workbooks' pages expect these
// scripts); the caller runs it. Selector and JSON text go in as they are.
#include <array>
#include <string_view>

#include "comlib/my_dll.h"

namespace qm {

namespace {

using Fragment = std::u16string_view;

constexpr Fragment kFormHead = u"var oform = $('";
constexpr Fragment kFormEvalOpen = u"') ; var ojson = eval((";
constexpr Fragment kFormEvalClose =
    u"));   /* 表单对象 录入表单的json对象，传入字符不能为数组格式，含[]  */ ";
constexpr Fragment kFormArgument =
    u"') ; var ojson = arguments[0] ;   /* 表单对象 录入表单的json对象，传入字符不能为数组格式，含[]  */ ";

// Walks the JSON object's members: fills each field found by name (else by id) with its
// value, or checks and unchecks check boxes and radio buttons by "true" and "false".
constexpr std::array<Fragment, 19> kFormBody = {
    u"  $.each( ojson,function(name,ival){     /* 遍历json对象，根据name查找元素  */ ",
    u"     if ( name!=''){ var att=\"name\" ;  /* 默认传入name  */ ",
    u"        var oinput = oform.find(\"input[name=\"+name+\"]\");    /* name查找每个表单元素  */ ",
    u"        if ( oinput.length==0 ){   /*  name找不到则用id查找 */ ",
    u"            var oinput = oform.find(\"input[id=\"+name+\"]\") ; ",
    u"            var att=\"id\" ; ",
    u"        } ;   ",
    u"        if ( oinput.prop(\"type\")==\"checkbox\" || oinput.prop(\"type\")==\"radio\" ) {   /* 复选框元素  */ ",
    u"            if(ival !== null) {     /*   */ ",
    u"                ival = ival + '';    /* 加空文本化，不然若为数字，在下面转字母大小写时会出错  */ ",
    u"                var checkboxObj = $(\"[\"+att+\"=\"+name+\"]\");     /*   */ ",
    u"                if( ival.toLowerCase()=='true'){ var bool=true } ; ",
    u"                if( ival.toLowerCase()=='false'){ var bool=false } ; ",
    u"                checkboxObj.prop(\"checked\",bool)  ; } /*  .prop('checked')和.is(':checked')均可  checked=true 在单一窗口不灵 */ ",
    u"        }  ",
    u"        else {      /* 其他元素，包括其他输入元素input和文本域元素textarea */  ",
    u"           oform.find(\"[\"+att+\"=\"+name+\"]\").val(ival);    ",
    u"        }   ",
    u"  } } ) ; return true "};

constexpr Fragment kTableEvalOpen = u"var data = eval((";
constexpr Fragment kTableEvalClose = u"));";
constexpr Fragment kTableArgument = u"var data = arguments[0] ;";
constexpr Fragment kTableSelector = u" $('";
constexpr Fragment kLoadTail = u"').bootstrapTable('load', data);";
constexpr Fragment kAppendTail = u"').bootstrapTable('append', data);";

vb::String formBody() {
    vb::String out;
    for (Fragment f : kFormBody) out += f;
    return out;
}

}  // namespace

vb::Variant MyDll::get_jsCode(const vb::String& selector, const vb::String& jsonValue,
                              int16_t form导入1_table载入2_table追加3) {
    switch (form导入1_table载入2_table追加3) {
        case 1:
            return vb::Variant(vb::String(kFormHead) + selector + vb::String(kFormEvalOpen) + jsonValue +
                               vb::String(kFormEvalClose) + formBody());
        case 2:
        case 3:
            return vb::Variant(vb::String(kTableEvalOpen) + jsonValue + vb::String(kTableEvalClose) +
                               vb::String(kTableSelector) + selector +
                               vb::String(form导入1_table载入2_table追加3 == 2 ? kLoadTail : kAppendTail));
        default: return vb::Variant(u"");
    }
}

vb::Variant MyDll::get_jsCode_传入对象(const vb::String& selector, int16_t form导入1_table载入2_table追加3) {
    switch (form导入1_table载入2_table追加3) {
        case 1: return vb::Variant(vb::String(kFormHead) + selector + vb::String(kFormArgument) + formBody());
        case 2:
        case 3:
            return vb::Variant(vb::String(kTableArgument) + vb::String(kTableSelector) + selector +
                               vb::String(form导入1_table载入2_table追加3 == 2 ? kLoadTail : kAppendTail));
        default: return vb::Variant(u"");
    }
}

}  // namespace qm
