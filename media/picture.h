#pragma once

#include <QImage>

namespace velmor {

// A picture object: what the loaders hand to a picture control. An icon
// picture carries its alpha; a bitmap picture is opaque.
class Picture
{
public:
    enum class Type { None, Bitmap, Icon };

    Picture() = default;
    Picture(Type type, QImage image)
        : m_type(type)
        , m_image(std::move(image))
    { }

    Type type() const { return m_type; }
    const QImage &image() const { return m_image; }
    // The empty picture: no image at all.
    bool isEmpty() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

private:
    Type m_type = Type::None;
    QImage m_image;
};

// Where a loader puts its picture; the preview's picture control implements it.
class PictureTarget
{
public:
    virtual ~PictureTarget() = default;
    virtual void setPicture(const Picture &picture) = 0;
};

} // namespace velmor
