#pragma once
#include <QByteArray>
#include <QImage>
#include <QScrollArea>

class QLabel;

// A photo box: shows the picture at its own size from the top left corner and
// holds the JPEG bytes to store. A JPEG file is kept byte for byte; any other
// picture Qt can read is encoded as JPEG at libjpeg's default quality.
class ImageField : public QScrollArea {
    Q_OBJECT
public:
    explicit ImageField(QWidget *parent = nullptr);

    // Reads the file by its content; on failure the shown picture stays and
    // error holds the reader's message.
    bool loadFile(const QString &path, QString *error);
    // Shows stored JPEG bytes; not a choice. False when they do not decode.
    bool showStored(const QByteArray &jpeg, QString *error = nullptr);
    void clear();

    bool hasPicture() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }
    // A file was chosen since the last clear or stored picture.
    bool chosen() const { return m_chosen; }
    const QByteArray &jpeg() const { return m_jpeg; }

    // The picture as JPEG (empty with error on failure).
    static QByteArray encode(const QImage &image, QString *error = nullptr);
    static QImage decode(const QByteArray &jpeg, QString *error = nullptr);

private:
    void showImage(const QImage &image);
    QLabel *m_label;
    QImage m_image;
    QByteArray m_jpeg;
    bool m_chosen = false;
};
