// What a school's web server or share gives back as PCs' status: a listing of status/ and the
// reports themselves. Any bytes are read without a fault; a listing names only plain report
// files, a report read back names a file inside the folder and writes back the same.
#include "FuzzDir.h"
#include "sync/StatusReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QString& name : status::listedNames(bytes)) {
        FUZZ_CHECK(name.endsWith(QLatin1String(".json")) && !name.startsWith(QLatin1Char('.')));
        FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
    }
    QString why;
    const std::optional<status::Report> r = status::fromJson(bytes, &why);
    if (!r) {
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    const QString file = status::fileName(r->name);
    FUZZ_CHECK(!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')) &&
               !file.startsWith(QLatin1Char('.')));
    const std::optional<status::Report> again = status::fromJson(status::toJson(*r));
    FUZZ_CHECK(again && again->name == r->name && again->failed == r->failed &&
               again->syncFailure == r->syncFailure);
    status::rows({*r}, r->at, r->bundle);
    return 0;
}
