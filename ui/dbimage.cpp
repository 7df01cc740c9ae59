/*
 * Shows the picture bytes of a bound field scaled into the label, and converts picture files to
 * JPEG bytes for storing. showField decodes the field into m_picture; showScaled draws it at the
 * label's current size, also after each resize. loadFromFile stores the file's bytes unchanged,
 * without conversion.
 */
#include "ui/dbimage.h"

#include "ui/fieldlink.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

QByteArray PictureAsJpeg(const QString &path, const QImage &image, const QByteArray &format)
{
    // A JPEG file is returned byte for byte; if it cannot be opened, the decoded image is encoded
    // instead.
    if (format == "jpeg") {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            return file.readAll();
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes at quality 90; a failed encode gives empty bytes.
    if (!image.save(&buffer, "JPEG", 90)) {
        return {};
    }
    return bytes;
}

std::optional<QByteArray> ReadPictureAsJpeg(const QString &path)
{
    QImageReader reader(path);
    // The format is taken before reading, from the same reader that decodes the image.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray bytes = PictureAsJpeg(path, image, format);
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    return bytes;
}

DBImage::DBImage(QWidget *parent)
    : QLabel(parent), m_link(new FieldLink(this, [this] { showField(); }))
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    // The picture follows the label's size, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void DBImage::setDataField(ClientDataSet *dataset, const QString &field)
{
    m_link->bind(dataset, field);
}

ClientDataSet *DBImage::dataset() const
{
    return m_link->dataset();
}

QString DBImage::dataField() const
{
    return m_link->field();
}

bool DBImage::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const bool written = m_link->write(file.readAll());
    // Shown even when the write is refused, so the label keeps matching the field.
    showField();
    return written;
}

void DBImage::showField()
{
    const QVariant value = m_link->value();
    // Cleared first, so a null field or bytes that do not decode show nothing.
    m_picture = QPixmap();
    if (!value.isNull()) {
        m_picture.loadFromData(value.toByteArray());
    }
    showScaled();
}

void DBImage::showScaled()
{
    if (m_picture.isNull()) {
        clear();
        return;
    }
    // Scaled each time from the kept original, so repeated resizes lose no quality.
    setPixmap(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}
