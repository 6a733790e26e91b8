#pragma once
#include <QByteArray>
#include <QString>

// JPEG through libjpeg-turbo's TurboJPEG API, on packed 8-bit RGB pixels.
namespace JpegCodec {

// libjpeg's default quality.
constexpr int kDefaultQuality = 75;

// Encodes width × height RGB pixels (stride bytes per row); empty on failure
// with the library's message in error.
QByteArray encodeRgb(const uchar *rgb, int width, int height, int stride, int quality = kDefaultQuality,
                     QString *error = nullptr);
// Decodes JPEG data into packed RGB (3 bytes a pixel, no padding); false on
// failure with the library's message in error.
bool decodeRgb(const QByteArray &jpeg, QByteArray *rgb, int *width, int *height, QString *error = nullptr);

} // namespace JpegCodec
