#include "platform/chinese.h"

#include <gtest/gtest.h>

#include "runtime/string.h"

namespace {

// Expected texts are what ICU's uconv -x gives for the same input, as Windows' mapping gives
// them for these words; characters outside the code page 936 (a plane-2 ideograph, a
// full-width letter) pass through unchanged.
constexpr const char* kTraditional =
    "國語 學習 電腦 軟體 開發 號碼 體驗 專業 關係 聽說 見過 東西 書寫 讀書 買賣 發現 頭髮 "
    "乾淨 後來 裡面 麵條 範圍 製造 臺灣 藝術 醫院 歲月 雙方 魚類 鳥兒 龍頭 齒輪 廣東 車輛 "
    "門戶 馬匹 圖書館 𪚥 Ａb1";
constexpr const char* kSimplified =
    "国语 学习 电脑 软体 开发 号码 体验 专业 关系 听说 见过 东西 书写 读书 买卖 发现 头发 "
    "干净 后来 里面 面条 范围 制造 台湾 艺术 医院 岁月 双方 鱼类 鸟儿 龙头 齿轮 广东 车辆 "
    "门户 马匹 图书馆 𪚥 Ａb1";
constexpr const char* kSimplifiedIn =
    "国语 学习 电脑 软件 开发 号码 体验 专业 关系 听说 见过 东西 书写 读书 买卖 发现 头发 "
    "干净 后来 里面 面条 范围 制造 台湾 艺术 医院 岁月 双方 鱼类 鸟儿 龙头 齿轮 广东 车辆 "
    "门户 马匹 图书馆 𪚥 Ａb1";
constexpr const char* kTraditionalOut =
    "國語 學習 電腦 軟件 開發 號碼 體驗 專業 關係 聽說 見過 東西 書寫 讀書 買賣 發現 頭髮 "
    "乾淨 後來 裡面 麵條 範圍 製造 台灣 藝術 醫院 歲月 雙方 魚類 鳥兒 龍頭 齒輪 廣東 車輛 "
    "門戶 馬匹 圖書館 𪚥 Ａb1";

TEST(Chinese, BothDirections) {
    if (!platform::chineseMappingAvailable())
        GTEST_SKIP() << "this system's LCMapStringW does not map Chinese scripts (Wine 8 "
                        "leaves the text unchanged)";
    EXPECT_EQ(vb::toUtf8(platform::toSimplifiedChinese(vb::fromUtf8(kTraditional))), kSimplified);
    EXPECT_EQ(vb::toUtf8(platform::toTraditionalChinese(vb::fromUtf8(kSimplifiedIn))),
              kTraditionalOut);
    EXPECT_EQ(platform::toSimplifiedChinese(u""), u"");
}

}  // namespace
