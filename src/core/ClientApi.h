#pragma once

// The part of the MySQL C API that the statement layer calls, as function pointers resolved
// from the client library at run time. Internal to clinic_core: the header of the client
// library gives the types and constants only, nothing links against it.
//
// Values cross this boundary as integers, strings and byte buffers only, and only the
// connection options that keep their numbers in every vendor's library are used, so that
// any client library a practice points the configuration at reads and writes the same way.

#include <mysql.h>

namespace clinic::core {

struct ClientApi {
    decltype(&::mysql_server_init) server_init = nullptr;
    decltype(&::mysql_init) init = nullptr;
    decltype(&::mysql_options) options = nullptr;
    decltype(&::mysql_real_connect) real_connect = nullptr;
    decltype(&::mysql_close) close = nullptr;
    decltype(&::mysql_error) error = nullptr;
    decltype(&::mysql_errno) errnum = nullptr;
    decltype(&::mysql_num_fields) num_fields = nullptr;
    decltype(&::mysql_fetch_field_direct) fetch_field_direct = nullptr;
    decltype(&::mysql_free_result) free_result = nullptr;
    decltype(&::mysql_stmt_init) stmt_init = nullptr;
    decltype(&::mysql_stmt_prepare) stmt_prepare = nullptr;
    decltype(&::mysql_stmt_param_count) stmt_param_count = nullptr;
    decltype(&::mysql_stmt_field_count) stmt_field_count = nullptr;
    decltype(&::mysql_stmt_bind_param) stmt_bind_param = nullptr;
    decltype(&::mysql_stmt_send_long_data) stmt_send_long_data = nullptr;
    decltype(&::mysql_stmt_execute) stmt_execute = nullptr;
    decltype(&::mysql_stmt_result_metadata) stmt_result_metadata = nullptr;
    decltype(&::mysql_stmt_bind_result) stmt_bind_result = nullptr;
    decltype(&::mysql_stmt_fetch) stmt_fetch = nullptr;
    decltype(&::mysql_stmt_fetch_column) stmt_fetch_column = nullptr;
    decltype(&::mysql_stmt_free_result) stmt_free_result = nullptr;
    decltype(&::mysql_stmt_affected_rows) stmt_affected_rows = nullptr;
    decltype(&::mysql_stmt_error) stmt_error = nullptr;
    decltype(&::mysql_stmt_errno) stmt_errno = nullptr;
    decltype(&::mysql_stmt_close) stmt_close = nullptr;
};

} // namespace clinic::core
