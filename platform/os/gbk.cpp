#include "platform/os/gbk.h"

#include <QStringDecoder>
#include <QTextCodec>
#include <QtGlobal>

namespace {

QTextCodec *gbkCodec()
{
    static QTextCodec *const codec = [] {
        QTextCodec *c = QTextCodec::codecForName("GBK");
        // Without ICU there is no GBK; falling back would silently corrupt
        // stored values, so say it loudly.
        if (!c)
            qCritical("GBK text codec not available; Chinese text cannot be converted");
        return c;
    }();
    return codec;
}

} // namespace

QByteArray toGbk(const QString &text)
{
    if (text.isEmpty())
        return {};
    QTextCodec *c = gbkCodec();
    return c ? c->fromUnicode(text) : text.toLatin1();
}

QString fromGbk(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QTextCodec *c = gbkCodec();
    return c ? c->toUnicode(bytes) : QString::fromLatin1(bytes);
}

QString decodeUtf8OrGbk(const QByteArray &bytes)
{
    // Stateless: a sequence cut off at the end counts as an error, not as
    // something to wait for.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromGbk(bytes);
}
