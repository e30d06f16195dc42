// Property lists and keyed archives from arbitrary bytes: an error is fine, a crash is not.
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"

#include <cstddef>
#include <cstdint>

namespace {

class Record : public foundation::Coding {
public:
    QString archivedClassName() const override { return QStringLiteral("Record"); }
    void encodeWithCoder(foundation::KeyedArchiver &) const override {}

    static foundation::CodingPtr create(foundation::KeyedUnarchiver &coder)
    {
        coder.decodeObject(QStringLiteral("object"));
        coder.decodeInt32(QStringLiteral("int"));
        coder.decodeDouble(QStringLiteral("double"));
        return std::make_shared<Record>();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariant value = foundation::PropertyList::read(bytes);
    if (value.isValid())
        foundation::PropertyList::write(value, foundation::PropertyList::Format::Binary);
    // Decoding runs on the same bytes whether or not they read as a property list, with "Record"
    // as the only archived class name mapped to a factory.
    foundation::KeyedUnarchiver::unarchiveObjectWithData(bytes, {{QStringLiteral("Record"), &Record::create}});
    return 0;
}
