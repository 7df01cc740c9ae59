#pragma once
// A picture stored in a blob field (the bytes of a JPEG or bitmap file),
// shown scaled to the label keeping its proportions. Data that is no picture
// shows nothing.

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <optional>

class ClientDataSet;
class FieldLink;

// A picture file as JPEG bytes, the form every reader of a stored picture
// expects: a JPEG file as it is, any other picture converted. nullopt for a
// file that is no picture.
std::optional<QByteArray> ReadPictureAsJpeg(const QString &path);
// The same for a picture already read from path in format; empty when it
// cannot be converted.
QByteArray PictureAsJpeg(const QString &path, const QImage &image, const QByteArray &format);

class DBImage : public QLabel
{
    Q_OBJECT

public:
    explicit DBImage(QWidget *parent = nullptr);

    void setDataField(ClientDataSet *dataset, const QString &field);
    ClientDataSet *dataset() const;
    QString dataField() const;

    // Puts the file's bytes into the field (the dataset goes into edit).
    // False when the file cannot be read or the field cannot take it.
    bool loadFromFile(const QString &path);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showField();
    void showScaled();

    FieldLink *m_link;
    QPixmap m_picture;
};
