#include "gui/presentation/PictureFile.h"

#include "util/BoundedFile.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QVariant>

namespace PictureFile {

namespace {

// The label's newest request; an older one that finishes late is dropped.
const char* const kRequest = "orvxPictureRequest";

QImage readPicture(const QString& path, int height)
{
    QByteArray bytes;
    if (BoundedFile::Read(path, bytes) != 0)
        return QImage();
    QImage image = QImage::fromData(bytes);
    return image.isNull() ? image : image.scaledToHeight(height, Qt::SmoothTransformation);
}

} // namespace

void ShowLater(QLabel* label, const QString& path, int height)
{
    if (!label)
        return;
    const qulonglong request = label->property(kRequest).toULongLong() + 1;
    label->setProperty(kRequest, request);
    label->setPixmap(QPixmap());
    if (path.isEmpty())
        return;
    QPointer<QLabel> target(label);
    QThreadPool::globalInstance()->start([target, path, height, request] {
        const QImage image = readPicture(path, height);
        // Back on the window's thread; the label may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, image, request] {
                if (target && target->property(kRequest).toULongLong() == request && !image.isNull())
                    target->setPixmap(QPixmap::fromImage(image));
            },
            Qt::QueuedConnection);
    });
}

} // namespace PictureFile
