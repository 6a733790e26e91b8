/*
 * Each call makes its own TurboJPEG handle and destroys it before returning, so calls share no
 * state. On failure the library's message for that handle goes into error when one is given.
 */
#include "platform/os/jpegcodec.h"

#include <turbojpeg.h>

namespace JpegCodec {

namespace {
QString lastError(tjhandle h) { return QString::fromLocal8Bit(tjGetErrorStr2(h)); }
}

QByteArray encodeRgb(const uchar *rgb, int width, int height, int stride, int quality, QString *error)
{
    tjhandle h = tjInitCompress();
    if (!h) {
        if (error)
            *error = QString::fromLocal8Bit(tjGetErrorStr2(nullptr));
        return {};
    }
    unsigned char *out = nullptr;
    unsigned long size = 0;
    QByteArray result;
    // Output uses 4:2:0 chroma subsampling; the library allocates out, which is copied and then
    // freed below on success and failure alike.
    if (tjCompress2(h, rgb, width, stride, height, TJPF_RGB, &out, &size, TJSAMP_420, quality, 0) == 0)
        result = QByteArray(reinterpret_cast<const char *>(out), int(size));
    else if (error)
        *error = lastError(h);
    tjFree(out);
    tjDestroy(h);
    return result;
}

bool decodeRgb(const QByteArray &jpeg, QByteArray *rgb, int *width, int *height, QString *error)
{
    tjhandle h = tjInitDecompress();
    if (!h) {
        if (error)
            *error = QString::fromLocal8Bit(tjGetErrorStr2(nullptr));
        return false;
    }
    const auto *src = reinterpret_cast<const unsigned char *>(jpeg.constData());
    int w = 0, ht = 0, sub = 0, space = 0;
    // The header is read first to size the buffer; a zero width or height counts as failure.
    bool ok = tjDecompressHeader3(h, src, jpeg.size(), &w, &ht, &sub, &space) == 0 && w > 0 && ht > 0;
    if (ok) {
        rgb->resize(qsizetype(w) * ht * 3);
        ok = tjDecompress2(h, src, jpeg.size(), reinterpret_cast<unsigned char *>(rgb->data()), w, w * 3, ht, TJPF_RGB,
                           0) == 0;
    }
    if (!ok && error)
        *error = lastError(h);
    tjDestroy(h);
    // width and height are written only on success, though rgb may already have been resized.
    if (ok) {
        *width = w;
        *height = ht;
    }
    return ok;
}

} // namespace JpegCodec
