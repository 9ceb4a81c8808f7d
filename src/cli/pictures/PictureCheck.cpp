// liborvx-cli-pictures: whether bytes decode as a picture, for orvx-cli's build-es. It is the
// only part of orvx-cli that needs the picture decoders of QtGui, so it is loaded when that
// command asks and no other command starts with them.
#include "pictures/PictureCheck.h"
#include "plugins/LibraryAbi.h"

#include <QByteArray>
#include <QImage>

#include <limits>

ORVX_DEFINE_ABI_VERSION()

extern "C" __attribute__((visibility("default"))) int OrvxIsPicture(const char* data, long long size)
{
    if (!data || size <= 0 || size > std::numeric_limits<qsizetype>::max())
        return 0;
    return QImage::fromData(QByteArray::fromRawData(data, qsizetype(size))).isNull() ? 0 : 1;
}
