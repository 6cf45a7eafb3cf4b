// The lists hold what is known of each section's fields so far; the complete lists are the
// pages' own captions and ids and replace these texts as they are taken from the pages. A
// caption may stand twice in a list (the pages repeat some), and the first pair of a
// repeated caption is the one the dictionary keeps.
#include "assistant/browser/field_id_lists.h"

namespace qm {

namespace {

struct Section {
    int16_t code;
    FieldIdList list;
};

constexpr Section kSections[] = {
    // Declaration query: basic form, advanced form, result list.
    {11, {u"dec_query_form",
          u"提运单号:billNo1,"
          u"统一编号:cusCiqNo1"}},
    {12, {u"dec_query_form",
          u"提运单号:billNo2,"
          u"统一编号:cusCiqNo"}},
    {13, {u"declareTable",
          u"统一编号:cusCiqNo,"
          u"海关编号:entryId"}},
    // Declaration head, import and export: the same captions, the ids of the importer's or
    // the exporter's side.
    {21, {u"dec_head_form",
          u"申报地海关代码:customMaster,"
          u"申报地海关:customMasterName,"
          u"统一编号:cusCiqNo,"
          u"境内收发货人代码:rcvgdTradeScc,"
          u"境内收发货人名称:consigneeCname,"
          u"标记唛码:markNo,"
          u"备注:noteS,"
          u"标记唛码:markNo,"
          u"备注:noteS"}},
    {22, {u"dec_head_form",
          u"申报地海关代码:customMaster,"
          u"申报地海关:customMasterName,"
          u"统一编号:cusCiqNo,"
          u"境内收发货人代码:cnsnTradeScc,"
          u"境内收发货人名称:consignorCname,"
          u"标记唛码:markNo,"
          u"备注:noteS,"
          u"标记唛码:markNo,"
          u"备注:noteS"}},
    // Declaration goods: detail (no form of its own) and list.
    {23, {u"",
          u"项号:gNo,"
          u"备案序号:contrItem"}},
    {24, {u"decListTable",
          u"项号:gNo,"
          u"备案序号:contrItem"}},
    {25, {u"cus_dec_elem",
          u"品牌类型代码:val0,"
          u"品牌类型:val0Name"}},
    {26, {u"decContainerTable",
          u"序号:contSeqNo,"
          u"集装箱规格代码:containerMdCode"}},
    {27, {u"decDocTable",
          u"统一编号:cusCiqNo,"
          u"类别编号:attTypeCode"}},
    {28, {u"goodsTable",
          u"税种税额列表:decSddTaxDetails,"
          u"单价:declPrice"}},
    // Transit: head, bills of lading (no form of its own), containers, goods, container-goods
    // links, query form and list.
    {31, {u"headForm",
          u"申报地海关代码:customsCode,"
          u"申报状态代码:trnStatus"}},
    {32, {u"",
          u"进出境运输方式:trafModeName,"
          u"转关单预录入编号:preNo"}},
    {33, {u"containerTable",
          u"转关单预录入编号:preNo,"
          u"境内运输工具名称:transName"}},
    {34, {u"goodsListTable",
          u"转关单预录入编号:preNo,"
          u"商品编码:codeTs"}},
    {35, {u"contaGoodsTable",
          u"商品件数:contaGoodsCount,"
          u"商品毛重:contaGoodsWeight"}},
    {36, {u"query_form",
          u"预录入号单选按钮:checkPreNo,"
          u"预录入号:preNo"}},
    {37, {u"zgdQueryTable",
          u"统一编号:transPreId,"
          u"预录入号:preNo"}},
    // Cross-border: head, body, query form and list.
    {41, {u"headTableForm",
          u"新增按钮:addHeadBtn,"
          u"暂存按钮:saveHeadBtn"}},
    {42, {u"inventoryListTable",
          u"商品序号:gNum,"
          u"企业商品货号:itemNo"}},
    {43, {u"tableForm",
          u"申报企业代码:agentCode,"
          u"业务状态代码:appStatus"}},
    {44, {u"invtHeadTable",
          u"预录入编号:preNo,"
          u"清单编号:invtNo"}},
    // Duty reduction: project, levy and exemption, its goods list and detail, its documents.
    {51, {u"tmp_prj_head_form",
          u"项目信息按钮:prjHeadShow,"
          u"中心统一编号:seqNo"}},
    {52, {u"tmp_red_head_form",
          u"征免税信息按钮:redHeadShow,"
          u"中心统一编号:seqNo"}},
    {53, {u"redListTable",
          u"商品序号:gNo,"
          u"商品编号:codeTs"}},
    {54, {u"red_list_form",
          u"商品序号:gNo,"
          u"商品编号:codeTs"}},
    {55, {u"redFreeDocTable",
          u"序号:attSeqNo,"
          u"文件名称:entOrigFileName"}},
};

constexpr Section kExpressSections[] = {
    // Express manifest: head, body, query form and list.
    {11, {u"mftHeadForm",
          u"记录类型代码:applType,"
          u"记录类型:applTypeText"}},
    {12, {u"mftBodyTable",
          u"顺序号:orderId,"
          u"总运单号:voyageNo"}},
    {13, {u"mftQueryListForm",
          u"申报时间:dDate,"
          u"查询按钮:rollInBill_query"}},
    {14, {u"mftQueryTable",
          u"序号:index,"
          u"总运单号:voyageNo"}},
    // Express declaration: head, body, query form and list.
    {15, {u"head_form",
          u"申报地海关:declPort,"
          u"申报地海关代码:declPortHidden"}},
    {16, {u"nexpDecEntTable",
          u"商品编号（税号）:codeTs,"
          u"申报单价:declPrice"}},
    {17, {u"nexpDecQueryForm",
          u"分运单号:assBillNo,"
          u"总运单号:billNo"}},
    {18, {u"nexpDecQueryTable",
          u"序号:index,"
          u"海关编号:entryIdTh"}},
};

template <size_t N>
FieldIdList find(const Section (&table)[N], int32_t code) {
    for (const Section& s : table)
        if (s.code == code) return s.list;
    return {};
}

}  // namespace

FieldIdList fieldIdList(int32_t section) { return find(kSections, section); }

FieldIdList expressFieldIdList(int32_t number) { return find(kExpressSections, number); }

}  // namespace qm
