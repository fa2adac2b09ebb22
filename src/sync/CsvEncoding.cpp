/*
 * Turns the bytes of an imported CSV file into text. It tries, in this order, a UTF-16 byte-order
 * mark, then UTF-8, then GB18030. workbookRefusal catches a spreadsheet workbook chosen by
 * mistake. forExcel goes the other way, giving bytes that decode() reads back as UTF-8 with a
 * mark.
 */
#include "sync/CsvEncoding.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace csvencoding {

Decoded decode(const QByteArray& bytes) {
    // Notepad's and Excel's "Unicode text" is UTF-16 with a byte-order mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return {utf16.decode(bytes.mid(2)), little ? QStringLiteral("UTF-16LE（带 BOM）")
                                                   : QStringLiteral("UTF-16BE（带 BOM）")};
    }
    static const QByteArray bom("\xEF\xBB\xBF");
    const bool marked = bytes.startsWith(bom);
    const QByteArray body = marked ? bytes.mid(bom.size()) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    // Valid UTF-8 without a mark, plain ASCII included, is reported as UTF-8. Under a UTF-8 mark,
    // invalid bytes still decode as UTF-8, as replacement characters.
    if (!utf8.hasError() || marked) {  // a UTF-8 mark is taken at its word
        return {text, marked ? QStringLiteral("UTF-8（带 BOM）") : QStringLiteral("UTF-8")};
    }
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (gb.isValid()) {
        text = gb.decode(bytes);
        return {text, QStringLiteral("GB18030")};
    }
    return {QString::fromUtf8(body), QStringLiteral("UTF-8")};  // no GB18030 codec available
}

QString workbookRefusal(const QString& path, const QByteArray& bytes) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool zip = bytes.startsWith("PK\x03\x04");                        // .xlsx
    const bool ole = bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");  // .xls, .et
    // Either test alone is enough to refuse: a file named .xlsx, or a file named .csv whose first
    // bytes are those of a workbook.
    if (!zip && !ole && suffix != QLatin1String("xlsx") && suffix != QLatin1String("xls") &&
        suffix != QLatin1String("et")) {
        return {};
    }
    return QStringLiteral(
               "%1 是电子表格工作簿，不是 CSV 文件。请在 Excel 或 WPS 中用“另存为”选择"
               "“CSV（逗号分隔）”保存后再导入。")
        .arg(path);
}

QByteArray forExcel(const QString& text) {
    QString crlf = text;
    // CRLF is made LF first so existing pairs do not become CR CR LF: "a\r\nb\n" gives
    // "a\r\nb\r\n".
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QByteArray("\xEF\xBB\xBF") + crlf.toUtf8();
}

}  // namespace csvencoding
