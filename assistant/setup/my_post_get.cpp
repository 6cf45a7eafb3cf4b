/*
 * Forwards each general member of MyPostGet unchanged to its namesake in lib/net, and defines the
 * process-wide accessor.
 */
#include "assistant/setup/my_post_get.h"

#include "lib/net/post_get.h"

namespace qm {

vb::Variant MyPostGet::get_百度开发者帐户参数_移至dll(int16_t AI平台1翻译平台2) {
    return net::get_百度开发者帐户参数_移至dll(AI平台1翻译平台2);
}

// The mode goes through as given, so the same mode numbers apply here as in lib/net.
vb::Variant MyPostGet::get_下载文件(vb::StringView Url, vb::StringView pathname, int16_t Binary1_adodb2_api3) {
    return net::get_下载文件(Url, pathname, Binary1_adodb2_api3);
}

// `path` is passed on by reference, so whatever lib/net does to it reaches the caller's variable.
vb::Variant MyPostGet::get_下载文件_批量下图片(const vb::Variant& arr_url, const vb::Variant& arr_name,
                                               vb::String& path, vb::StringView 图片后缀) {
    return net::get_下载文件_批量下图片(arr_url, arr_name, path, 图片后缀);
}

vb::Variant MyPostGet::a_POST_GET(vb::StringView Url, int16_t post1_get2, int16_t 返ResponseText1返ResponseBody2,
                                  const vb::Variant& WinHttp1XmlHttp2, vb::StringView cookie) {
    return net::a_POST_GET(Url, post1_get2, 返ResponseText1返ResponseBody2, WinHttp1XmlHttp2, cookie);
}

MyPostGet& myPostGet() {
    // A function-local static is built on the first call, and that construction is thread-safe
    // under C++11; later calls return the same object.
    static MyPostGet instance;
    return instance;
}

}  // namespace qm
