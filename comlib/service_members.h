// The code behind the members that reach outside the library: processes and the status box,
// the INI file, the spreadsheet host, the web services, the database, FTP and the page. Each
// is a Body of the member table (call_frame.h), entered by bindings.cpp.
#pragma once

#include "comlib/call_frame.h"

namespace qm::dll {

vb::Variant processExistsMember(MyDll& self, Frame& f);  // 判断进程是否存在
vb::Variant statusReportMember(MyDll& self, Frame& f);   // get_检测报告
vb::Variant iniWriteMember(MyDll& self, Frame& f);       // iniFile_write
vb::Variant iniReadMember(MyDll& self, Frame& f);        // iniFile_read
vb::Variant getXlsMember(MyDll& self, Frame& f);         // get_xls
vb::Variant getRangeMember(MyDll& self, Frame& f);       // get_Range指定工作薄指定地址
vb::Variant baiduTokenMember(MyDll& self, Frame& f);     // get_百度开发AccessToken
vb::Variant baiduAccountMember(MyDll& self, Frame& f);   // get_百度开发者帐户参数
vb::Variant baiduTranslateMember(MyDll& self, Frame& f); // a_百度翻译Translate
vb::Variant invoiceFieldsMember(MyDll& self, Frame& f);  // parse_baiduOCR_增值税发票
vb::Variant sqlScreeningMember(MyDll& self, Frame& f);        // get_sql注入风险判断
vb::Variant dbConnectMember(MyDll& self, Frame& f);           // DB_Connect数据库
vb::Variant dbRecordsetMember(MyDll& self, Frame& f);         // DB_RST_get_记录集
vb::Variant dbDirectSqlMember(MyDll& self, Frame& f);         // DB_RST_get_直接SQL语句
vb::Variant dbQueryMember(MyDll& self, Frame& f);             // DB_查询执行
vb::Variant dbDataMember(MyDll& self, Frame& f);              // DB_RST_get_数据库数据
vb::Variant dbCloseMember(MyDll& self, Frame& f);             // DB_Close
vb::Variant dbIsConnectionMember(MyDll& self, Frame& f);      // DB_is_connection
vb::Variant ftpConnectMember(MyDll& self, Frame& f);          // ftp_Connection
vb::Variant ftpCloseMember(MyDll& self, Frame& f);            // CloseConnection
vb::Variant ftpTransferMember(MyDll& self, Frame& f);         // ftp_文件上传下载
vb::Variant ftpListMember(MyDll& self, Frame& f);             // ftp_文件目录列表
vb::Variant ftpBatchMember(MyDll& self, Frame& f);            // ftp_综合处理
vb::Variant ftpSetDirectoryMember(MyDll& self, Frame& f);     // ftp_SetFTPDirectory
vb::Variant ftpGetDirectoryMember(MyDll& self, Frame& f);     // ftp_GetFTPDirectory
vb::Variant ftpCreateDirectoryMember(MyDll& self, Frame& f);  // CreateFTPDirectory
vb::Variant ftpRemoveDirectoryMember(MyDll& self, Frame& f);  // RemoveFTPDirectory
vb::Variant ftpDeleteFileMember(MyDll& self, Frame& f);       // DeleteFTPFile
vb::Variant ftpFileSizeMember(MyDll& self, Frame& f);         // GetFTPFileSize
vb::Variant ftpRenameMember(MyDll& self, Frame& f);           // RenameFTPFile

// The page members, through the caller's driver in `cd` (page_members.cpp).
vb::Variant elementMember(MyDll& self, Frame& f);           // getEleCss
vb::Variant elementsMember(MyDll& self, Frame& f);          // getElesCss
vb::Variant shownFrameMember(MyDll& self, Frame& f);        // 进入当前显示框架模块
vb::Variant declarationFieldMember(MyDll& self, Frame& f);  // get_当前报关单单项数据
vb::Variant fieldValueMember(MyDll& self, Frame& f);        // jQ直接val处理框架内元素

}  // namespace qm::dll
