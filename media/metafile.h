#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace velmor {

// Windows metafiles: WMF (placeable or plain) and EMF, known by their
// signatures rather than their extensions.
enum class MetafileKind { None, Wmf, Emf };

// The kind of the file whose first bytes (44 suffice) these are.
MetafileKind MetafileKindOf(QByteArrayView head);

// The most of a metafile that is read: the records of a real drawing fit
// well within it, and a forged length never makes us read a disk.
constexpr qsizetype kMetafileReadLimit = 64 * 1024 * 1024;

// The picture size in pixels at 96 DPI: from the header where it has one
// (a placeable WMF's box, an EMF's bounds), else from the drawing's extent.
// An empty size when the file is not a metafile or is damaged.
QSize MetafileSize(QByteArrayView file);

// Draws the metafile (libwmf for WMF, libemf2svg for EMF, both through SVG)
// at its size on a transparent picture. False with an error text when the
// file is not a metafile or its records cannot be read.
bool RenderMetafile(QByteArrayView file, QImage &image, QString &errorText);

} // namespace velmor
