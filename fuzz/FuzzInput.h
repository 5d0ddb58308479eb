#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace korva::fuzz {

// A fuzz input as text fields, one per line, so that corpus files stay readable and editable.
// Fields past the end are empty; the last field keeps any further line breaks.
class Fields
{
public:
    Fields(const uint8_t *data, size_t size, int count)
    {
        QByteArray rest(reinterpret_cast<const char *>(data), qsizetype(size));
        for (int i = 0; i < count - 1; ++i) {
            const qsizetype end = rest.indexOf('\n');
            fields_.append(end < 0 ? rest : rest.left(end));
            rest = end < 0 ? QByteArray() : rest.mid(end + 1);
        }
        fields_.append(rest);
    }

    const QByteArray &bytes(int index) const { return fields_.at(index); }
    QString text(int index) const { return QString::fromUtf8(fields_.at(index)); }

private:
    QList<QByteArray> fields_;
};

} // namespace korva::fuzz

// Stops the run loudly: a broken property is a finding, as a crash is.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            abort();                                                                            \
        }                                                                                       \
    } while (false)
