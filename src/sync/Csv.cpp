/*
 * Reads CSV text one character at a time into records, each tagged with the line it starts on. The
 * parser tracks the field being built, the current record, whether it is inside quotes and the
 * line count. A record ends only at a line break outside quotes.
 */
#include "sync/Csv.h"

#include <algorithm>

namespace csv {

std::vector<Record> parse(const QString& text) {
    std::vector<Record> records;
    Record record;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the current field was quoted (so an empty line is a record)
    int line = 1;
    int quoteLine = 0;
    record.line = 1;

    auto endField = [&] {
        record.fields << field;
        field.clear();
    };
    auto endRecord = [&](int nextLine) {
        endField();
        // An empty line gives one empty, unquoted field and is dropped. A line holding only "" is
        // kept as a record with one empty field.
        const bool blank = record.fields.size() == 1 && record.fields[0].isEmpty() && !wasQuoted;
        if (!blank) {
            records.push_back(record);
        }
        // The next record starts on the line after the break, counting any breaks inside quoted
        // fields.
        record = Record{nextLine, {}};
        wasQuoted = false;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote stands for one literal quote. Any other quote
                // closes the field, and the characters after it join the same field, so "a"b reads
                // as ab.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n')) {
                    ++line;
                }
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at the start of a field; in the middle, as in ab"c, it
        // is kept as text.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            wasQuoted = true;
            quoteLine = line;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) {
            // CR LF ends the record at the LF
        } else if (c == QLatin1Char('\n')) {
            ++line;
            endRecord(line);
        } else {
            field += c;
        }
    }
    if (quoted) {
        throw ParseError(quoteLine, "unclosed quote");
    }
    // Flushes a last record that has no line break after it; text that ends in a break has already
    // ended its record.
    if (!field.isEmpty() || !record.fields.isEmpty() || wasQuoted) {
        endRecord(line);
    }
    return records;
}

bool isBlank(const Record& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const QString& f) { return f.trimmed().isEmpty(); });
}

QString formatRecord(const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields) {
        // For example, say "hi" is written as "say ""hi""". A field with a comma, a line break, or
        // a space at either end is quoted as well.
        const bool needsQuotes = f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) ||
                                 f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r')) ||
                                 (!f.isEmpty() && (f.front().isSpace() || f.back().isSpace()));
        if (needsQuotes) {
            QString escaped = f;
            escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
            out << QLatin1Char('"') + escaped + QLatin1Char('"');
        } else {
            out << f;
        }
    }
    return out.join(QLatin1Char(',')) + QLatin1Char('\n');
}

}  // namespace csv
