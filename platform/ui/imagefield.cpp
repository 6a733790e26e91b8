#include "platform/ui/imagefield.h"
#include "platform/os/jpegcodec.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

ImageField::ImageField(QWidget *parent) : QScrollArea(parent), m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(m_label);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Base);
    // It only shows the picture: Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
}

QByteArray ImageField::encode(const QImage &image, QString *error)
{
    // JPEG has no transparency: a transparent area is shown on white, as on
    // the page it came from, not on black.
    QImage rgb = image;
    if (image.hasAlphaChannel()) {
        // Drawn pixel for pixel, whatever screen the picture was meant for.
        QImage source = image;
        source.setDevicePixelRatio(1);
        rgb = QImage(image.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        QPainter p(&rgb);
        p.drawImage(0, 0, source);
    }
    rgb = rgb.convertToFormat(QImage::Format_RGB888);
    return JpegCodec::encodeRgb(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()),
                                JpegCodec::kDefaultQuality, error);
}

QImage ImageField::decode(const QByteArray &jpeg, QString *error)
{
    QByteArray rgb;
    int w = 0, h = 0;
    if (!JpegCodec::decodeRgb(jpeg, &rgb, &w, &h, error))
        return {};
    return QImage(reinterpret_cast<const uchar *>(rgb.constData()), w, h, w * 3, QImage::Format_RGB888).copy();
}

bool ImageField::loadFile(const QString &path, QString *error)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull()) {
        *error = reader.errorString();
        return false;
    }
    // Qt reads "name@2x.png" as a picture for a doubled screen; a photo is
    // shown and stored at its pixel size whatever its file is called.
    image.setDevicePixelRatio(1);
    QByteArray bytes;
    if (format == "jpeg" || format == "jpg") {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = f.errorString();
            return false;
        }
        bytes = f.readAll();
    } else {
        bytes = encode(image, error);
        if (bytes.isEmpty())
            return false;
    }
    m_jpeg = bytes;
    m_chosen = true;
    showImage(image);
    return true;
}

bool ImageField::showStored(const QByteArray &jpeg, QString *error)
{
    const QImage image = decode(jpeg, error);
    if (image.isNull())
        return false;
    m_jpeg = jpeg;
    m_chosen = false;
    showImage(image);
    return true;
}

void ImageField::clear()
{
    m_image = QImage();
    m_jpeg.clear();
    m_chosen = false;
    m_label->clear();
    m_label->resize(0, 0);
}

void ImageField::showImage(const QImage &image)
{
    m_image = image;
    m_label->setPixmap(QPixmap::fromImage(image));
    m_label->resize(image.size());
}
