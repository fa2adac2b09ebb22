#pragma once

#include <QByteArray>

// The school's status page, `status.html` beside the manifest: a static page that any browser
// opens from the school's web server. It reads `manifest.json` and the reports its server lists
// in `status/` (nginx `autoindex on`, with or without `autoindex_format json`; Apache's
// Indexes) and shows one row per PC as the 全校 view does, problems in red, read again every
// minute. No code runs on the server.
namespace status {

inline constexpr char kPageName[] = "status.html";

QByteArray page();

}  // namespace status
