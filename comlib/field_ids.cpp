// The page field-id tables: the member names of the records that the single-window pages
// hold as JSON, in the column order the workbooks fill. Constants of the library, written
// out character for character (placeholders "''" and empty names keep a column free).
#include <array>
#include <string_view>

#include "comlib/my_dll.h"
#include "runtime/text.h"

namespace qm {

namespace {

using Names = std::u16string_view;

// Forty-three names, the same count as kDecl1Export, so a workbook column means the same field for
// both directions. The only difference is position 19: origPlaceCodeName here, the placeholder
// "''" in the export list.
constexpr Names kDecl1Import =
    u"gNo|contrItem|codeTs|ciqName|gName|gModel|gQty|gUnitName|declPrice|declTotal"
    u"|tradeCurrName|qty1|unit1Name|exgVersion|exgNo|destinationCountryName|qty2|unit2Name"
    u"|cusOriginCountryName|origPlaceCodeName|districtCodeName|ciqDestCodeName|dutyModeName"
    u"|goodsAttrName|goodsTargetInput|purposeName|noDangFlagName|unCode|dangName|packTypeName"
    u"|packSpec|preDecCiqGoodsLimit|prodValidDtList|prodQgpLis|engManEntCnmLis|goodsSpecLis"
    u"|goodsModelLis|goodsBrandLis|produceDateLis|''|preDecCiqXiangHui|cusSupvDmd|supvDmd";

// Kept name for name with kDecl1Import except position 19, which holds "''" so the column stays in
// place but is left free. Position 39 is "''" in both lists.
constexpr Names kDecl1Export =
    u"gNo|contrItem|codeTs|ciqName|gName|gModel|gQty|gUnitName|declPrice|declTotal"
    u"|tradeCurrName|qty1|unit1Name|exgVersion|exgNo|destinationCountryName|qty2|unit2Name"
    u"|cusOriginCountryName|''|districtCodeName|ciqDestCodeName|dutyModeName|goodsAttrName"
    u"|goodsTargetInput|purposeName|noDangFlagName|unCode|dangName|packTypeName|packSpec"
    u"|preDecCiqGoodsLimit|prodValidDtList|prodQgpLis|engManEntCnmLis|goodsSpecLis"
    u"|goodsModelLis|goodsBrandLis|produceDateLis|''|preDecCiqXiangHui|cusSupvDmd|supvDmd";

// Twenty-three names. Positions 0, 19 and 20 are "''" placeholders, so with the text form the
// caller gets them back literally, quotes included.
constexpr Names kDecl2 =
    u"''|cusCiqNo|entryId|consigneeCname|rcvgdTradeScc|billNo|iEDate|supvModeCddeName|contrNo"
    u"|goodsNum|trafName|cusDecStatusName|agentName|cusIEFlagName|customMasterName"
    u"|ciqEntyPortCodeName|cusTradeNationCodeName|contaCount|encryptString|''|''"
    u"|chktstFlagName|noteS";

// Twenty-one names, paired with kDecl4. The two lists differ only at position 5 (realTax against
// traAmt) and position 15 (tradeCountry against spt3).
constexpr Names kDecl3 =
    u"agentCode|entryId|billNo|contrNo|taxTypeName|realTax|agentName|transStatusStr|genDateStr"
    u"|taxId|taxvouNo|goodsName|extendField1Str|tradeName|ownerName|tradeCountry|declPortStr"
    u"|iEPortName|tradeModeName|cutModeName|taxHeadSeqNo";

// Same length and order as kDecl3, so one column layout serves both; see kDecl3 for the two
// positions that differ.
constexpr Names kDecl4 =
    u"agentCode|entryId|billNo|contrNo|taxTypeName|traAmt|agentName|transStatusStr|genDateStr"
    u"|taxId|taxvouNo|goodsName|extendField1Str|tradeName|ownerName|spt3|declPortStr"
    u"|iEPortName|tradeModeName|cutModeName|taxHeadSeqNo";

// Eleven names.
constexpr Names kDecl5 =
    u"entDeclNo|cusCiqNo|entryId|cusDecStatusName|orgCode|customMasterName|cusIEFlagName"
    u"|billNo|consigneeCname|contrNo|trafName";

// Fourteen names.
constexpr Names kDecl6 =
    u"scoreDesc|scoreDcSeqNo|agentCode|declCard|billNo|scoreTime|socreCustomsCodeName"
    u"|statusName|returnCustomsCodeName|returnDate|scoreStep|formType|status|note";

// Ninety-six names, the same count as kDecl10Export. Positions 10 and 11 hold the rcvgd names
// where the export list holds cnsn ones. Position 89 is a CSS-style checkbox selector rather than
// a member name, so a consumer must not treat every entry as a JSON key. Runs of "''" keep columns
// free.
constexpr Names kDecl10Import =
    u"cusCiqNo|preEntryId|entryId|dDate|''|customMasterName|iEPortName|manualNo|contrNo|iEDate"
    u"|rcvgdTradeScc|rcvgdTradeCode|consigneeCname|''|consigneeCode|consignorCode"
    u"|consignorEname|''|''|ownerScc|ownerCode|ownerName|ownerCiqCode|agentScc|agentCode"
    u"|agentName|declRegNo|cusTrafModeName|trafName|cusVoyageNo|billNo|supvModeCddeName"
    u"|cutModeName|licenseNo|cusTradeCountryName|distinatePortName|transModeName|feeMarkName"
    u"|feeRate|feeCurrName|insurMarkName|insurRate|insurCurrName|otherMarkName|otherRate"
    u"|otherCurrName|packNo|wrapTypeName|grossWt|netWt|cusTradeNationCodeName|contaCount"
    u"|attaDocuCdstr|ciqEntyPortCodeName|goodsPlace|despPortCodeName|despDate|entryTypeName"
    u"|markNo|noteS|gName|''|''|''|''|''|orgCodeName|vsaOrgCodeName|inspOrgCodeName|ciqBillNo"
    u"|purpOrgCodeName|correlationDeclNo|correlationReasonFlagName|''|appCertName"
    u"|consigneeEnameHead|consignorCnameHead|consignorAddrHead|cmplDschrgDtHead"
    u"|declGoodsEnamesHead|preDecUserList|''|promise1Name|promise2Name|promise3Name|relativeId"
    u"|promise4Name|promise5Name|''|#cusRemark_form>div>div:nth-child(1)>input[type=checkbox]"
    u"|independentTax|cusRemark4|cusRemark1|cusRemark6|cusRemark7|isDisinfectName";

// Ninety-six names. Position 53 holds despPortCodeName where the import list has
// ciqEntyPortCodeName, so despPortCodeName appears twice, at 53 and 55.
constexpr Names kDecl10Export =
    u"cusCiqNo|preEntryId|entryId|dDate|''|customMasterName|iEPortName|manualNo|contrNo|iEDate"
    u"|cnsnTradeScc|cnsnTradeCode|consignorCname|''|consignorCode|consigneeCode|consigneeEname"
    u"|''|''|ownerScc|ownerCode|ownerName|ownerCiqCode|agentScc|agentCode|agentName|declRegNo"
    u"|cusTrafModeName|trafName|cusVoyageNo|billNo|supvModeCddeName|cutModeName|licenseNo"
    u"|cusTradeCountryName|distinatePortName|transModeName|feeMarkName|feeRate|feeCurrName"
    u"|insurMarkName|insurRate|insurCurrName|otherMarkName|otherRate|otherCurrName|packNo"
    u"|wrapTypeName|grossWt|netWt|cusTradeNationCodeName|contaCount|attaDocuCdstr"
    u"|despPortCodeName|goodsPlace|despPortCodeName|despDate|entryTypeName|markNo|noteS|gName"
    u"|''|''|''|''|''|orgCodeName|vsaOrgCodeName|inspOrgCodeName|ciqBillNo|purpOrgCodeName"
    u"|correlationDeclNo|correlationReasonFlagName|''|appCertName|consigneeEnameHead"
    u"|consignorCnameHead|consignorAddrHead|cmplDschrgDtHead|declGoodsEnamesHead"
    u"|preDecUserList|''|promise1Name|promise2Name|promise3Name|relativeId|promise4Name"
    u"|promise5Name|''|#cusRemark_form>div>div:nth-child(1)>input[type=checkbox]"
    u"|independentTax|cusRemark4|cusRemark1|cusRemark6|cusRemark7|isDisinfectName";

// Ten names.
constexpr Names kDecl11 =
    u"iEPortName|entryId|cusTrafModeName|trafName|cusVoyageNo|billNo|packNo|wrapTypeName"
    u"|grossWt|dDate";

// Fourteen names. The first eleven match the start of kDecl1, and the last three take a different
// order from kDecl1.
constexpr Names kDecl12 =
    u"gNo|contrItem|codeTs|ciqName|gName|gModel|gQty|gUnitName|declPrice|declTotal"
    u"|tradeCurrName|cusOriginCountryName|destinationCountryName|dutyModeName";

// Seventeen names.
constexpr Names kDecl13 =
    u"preNo|invtNo|copNo|ordNo|logisticsNo|ebpName|ownerName|agentName|trafModeName|voyageNo"
    u"|billNo|totalPackageNo|tradeModeName|appTypeName|appStatusName|collStatusName|sysDate";

// Returned word for word for selector 15, before the form argument is looked at.
constexpr Names kDeclHelp =
    u"报关单表体列表1查询结果列表2税费单列表未支付3税费单列表已支付4查询结果报关状态用5报关差错6关单表头10转关用表头11转关用表体12跨境查询列表13参数帮助15%, 字符串1数组2, 进口1出口2%";

// Fifty-five names. Positions 0, 1 and 3 are "''" placeholders.
constexpr Names kTrade1 =
    u"''|''|decNo|''|seqNo|bondInvtNo|invtTypeName|putrecNo|bizopEtpsno|bizopEtpsSccd"
    u"|bizopEtpsNm|rcvgdEtpsno|rvsngdEtpsSccd|rcvgdEtpsNm|dclEtpsno|dclEtpsSccd|dclEtpsNm"
    u"|inputCode|inputCreditCode|inputName|etpsInnerInvtNo|inputTime|invtDclTime"
    u"|mtpckEndprdMarkcdName|supvModecdName|trspModecdName|impexpPortcdName|dclPlcCuscdName"
    u"|vrfdedMarkcdName|stshipTrsarvNatcdName|invtIochkptStucdName|applyNo|listTypeName"
    u"|dclcusFlagName|dclcusTypecdName|decTypeName|entryNo|corrEntryDclEtpsNo"
    u"|corrEntryDclEtpsSccd|corrEntryDclEtpsNm|rltEntryNo|rltInvtNo|rltPutrecNo"
    u"|rltEntryBizopEtpsno|rltEntryBizopEtpsSccd|rltEntryBizopEtpsNm|rltEntryRcvgdEtpsno"
    u"|rltEntryRvsngdEtpsSccd|rltEntryRcvgdEtpsNm|rltEntryDclEtpsno|rltEntryDclEtpsSccd"
    u"|rltEntryDclEtpsNm|entryDclTime|rmk|decRmk";

// Thirty-six names, opening with seven "''" placeholders.
constexpr Names kTrade2 =
    u"''|''|''|''|''|''|''|gdsSeqno|putrecSeqno|gdsMtno|entryGdsSeqno|applyTbSeqno|gdecd|gdsNm"
    u"|gdsSpcfModelDesc|dclUnitcdName|lawfUnitcdName|secdLawfUnitcdName|natcdName"
    u"|destinationNatcdName|dclUprcAmt|dclTotalAmt|dclCurrcdName|modfMarkcdName|lawfQty"
    u"|secdLawfQty|wtSfVal|fstSfVal|secdSfVal|dclQty|grossWt|netWt|lvyrlfModecdName|ucnsVerno"
    u"|clyMarkcdName|param3";

// Twenty-four names, opening with four "''" placeholders.
constexpr Names kTrade3 =
    u"''|''|''|''|seqNo|bondInvtNo|bondInvtTypeName|putrecNo|listStatName|dclTypecdName"
    u"|vrfdedMarkcdName|etpsInnerInvtNo|bizopEtpsNM|rcvgdEtpsNM|impexpPortCDName"
    u"|supvModeCDName|dclcusFlagName|dclcusTypeCDName|invtDclTime|decSeqNo|entryNo|rltEntryNo"
    u"|impExpMarkCd|listStat";

// Forty-two names. The "||" between pauseChgMarkcdName and linkMan is an empty name, so the array
// form has an empty text at index 36 and linkMan at 37.
constexpr Names kTrade8 =
    u"seqNo|emlNo|etpsPreentNo|masterCuscdName|emlTypeName|dclTypecdName|bizopEtpsno"
    u"|bizopEtpsSccd|bizopEtpsNm|rcvgdEtpsno|rvsngdEtpsSccd|rcvgdEtpsNm|dclEtpsno|dclEtpsSccd"
    u"|dclEtpsNm|rcvgdEtpsDtcdName|dclEtpsTypecdName|dclTime|supvModecdName|impCtrtNo"
    u"|expCtrtNo|validDate|reduNatrcdName|produceTypecdName|impexpPortcdName|impCurrcdName"
    u"|expCurrcdName|ucnsDclSegcdName|stndbkBankcdName|pauseImpexpMarkcdName|inputEtpsTypecd"
    u"|inputEtpsSccd|inputEtpsNm|inputTime|ftimeExp|pauseChgMarkcdName||linkMan|linkManTel"
    u"|etpsPosesSadjaQuaFlagName|chgTmsCnt|rmk";

// Forty-two names.
constexpr Names kTrade9 =
    u"seqNo|emsNo|etpspreentno|bizopetpsno|bizopetpssccd|bizopetpsnm|rcvgdetpsno"
    u"|rvsngdetpssccd|rcvgdetpsnm|dcletpsno|dcletpssccd|dcletpsnm|dcletpstypecdName"
    u"|dcltypecdName|emstypecdName|apcretno|netwketpsarcrpno|actlimptotalamt|actlexptotalamt"
    u"|mtpckitemcnt|endprditemcnt|maxtovramt|mastercuscdName|dcltime|inputetpstypecd"
    u"|inputetpssccd|inputetpsnm|putrecapprtime|chgapprtime|rcntvclrtime|inputtime"
    u"|ucnsdclsegcdName|ucnsvernocntrflag|impmaxaccount|vclrpridval|vclrtypecdName|chgtmscnt"
    u"|finishvaliddate|pausechgmarkcdName|usageTypeCdName|etpsposessadjaquaflagName|rmk";

// Fifteen names. kTrade11 repeats them and appends two more.
constexpr Names kTrade10 =
    u"gdsSeqno|gdsMtno|gdecd|gdsNm|endprdGdsSpcfModelDesc|dclUnitcdName|lawfUnitcdName"
    u"|dclUprcAmt|dclCurrcdName|dclQty|dclTotalAmt|natcdName|lvyrlfModecdName|modfMarkcdName"
    u"|cusmExeMarkcdName";

// Seventeen names: kTrade10's fifteen plus ucnsTqsnFlagName and csttnFlagName.
constexpr Names kTrade11 =
    u"gdsSeqno|gdsMtno|gdecd|gdsNm|endprdGdsSpcfModelDesc|dclUnitcdName|lawfUnitcdName"
    u"|dclUprcAmt|dclCurrcdName|dclQty|dclTotalAmt|natcdName|lvyrlfModecdName|modfMarkcdName"
    u"|cusmExeMarkcdName|ucnsTqsnFlagName|csttnFlagName";

// Seventeen names.
constexpr Names kTrade12 =
    u"gseqNo|endprdSeqno|endprdGdsMtno|endprdGdecd|endprdGdsNm|mtpckSeqno|mtpckGdsMtno"
    u"|mtpckGdecd|mtpckGdsNm|ucnsVerno|netUseupQty|tgblLossRate|intgbLossRate|ucnsDclStucdName"
    u"|bondMtpckPrpr|modfMarkcdName|etpsExeMarkcdName";

// The processing-trade table, indexed 0 to 15.
constexpr std::array<Names, 16> kTrade = {
    Names(), kTrade1, kTrade2, kTrade3, Names(), Names(), Names(), Names(),
    kTrade8, kTrade9, kTrade10, kTrade11, kTrade12, Names(), Names(), Names()};

// A list as asked for: its text (1), cut at "|" into a String() from 0 (2), or Empty.
vb::Variant asAsked(Names list, int16_t form) {
    // The whole list text, separators and placeholders included. An empty view gives an empty
    // text.
    if (form == 1) return vb::Variant(list);
    // "''" stays a two-character element and an empty name gives an empty element. An empty list
    // gives an array with no elements, which the tests count as 0.
    if (form == 2) return vb::Variant(vb::Split(list, u"|"));
    // Any other form, such as 0 or 3, gives an Empty variant whatever the list.
    return {};
}

}  // namespace

// Selects one declaration list by selector and hands it to asAsked in the requested form.
// Selectors with no case (7, 8, 9, 14, negatives) leave list empty, so form 1 gives "" and form 2
// gives a zero-length array.
vb::Variant MyDll::get_JSON_stringify筛选用id组(int16_t selector, int16_t 字符串1数组2, int16_t 进口1出口2) {
    // Checked before the switch, so the help text comes back for any form, even one asAsked would
    // turn into Empty.
    if (selector == 15) return vb::Variant(kDeclHelp);
    // Only the value 1 selects import. Any other value, 0 or 2 alike, selects the export variant
    // of lists 1 and 10. For the other selectors the flag is not read.
    const bool import = 进口1出口2 == 1;
    Names list;
    switch (selector) {
        case 1: list = import ? kDecl1Import : kDecl1Export; break;
        case 2: list = kDecl2; break;
        case 3: list = kDecl3; break;
        case 4: list = kDecl4; break;
        case 5: list = kDecl5; break;
        case 6: list = kDecl6; break;
        case 10: list = import ? kDecl10Import : kDecl10Export; break;
        case 11: list = kDecl11; break;
        case 12: list = kDecl12; break;
        case 13: list = kDecl13; break;
        default: break;
    }
    // The form is applied after the selection, so an unknown selector with an unknown form still
    // gives Empty.
    return asAsked(list, 字符串1数组2);
}

// Selects one processing-trade list by index into kTrade. The indexes with no table (0, 4 to 7, 13
// to 15) hold empty views.
vb::Variant MyDll::get_JSON_stringify筛选用id组_加贸版块(int16_t selector, int16_t 字符串1数组2) {
    // The range check stops a negative or too large selector from indexing the array. For example,
    // 16 or -3 both give an empty view, and so "" with form 1.
    const Names list = selector >= 0 && selector < int16_t(kTrade.size()) ? kTrade[size_t(selector)] : Names();
    // Shares asAsked with the declaration member, so forms 1, 2 and other values behave the same
    // way.
    return asAsked(list, 字符串1数组2);
}

}  // namespace qm
