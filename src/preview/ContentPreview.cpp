/*
 * Sorts document bytes by their leading signature and builds an on-screen preview from them.
 * classifyContent picks the kind. decodePicture decodes only JPEG, given the display size, and
 * BMP. previewInfoText writes the caption with the size in whole kilobytes. previewContent
 * combines the three, and decodePreviewPicture gives only the picture.
 */
#include "ContentPreview.h"

#include "JpegDecoder.h"
#include "PictureDecodeError.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Below four bytes no kind is claimed, even when the first bytes match a signature.
constexpr qsizetype MinimumContentSize = 4;

bool startsWith(const QByteArray& AContent, const char* APrefix, qsizetype ALength) {
    return AContent.startsWith(QByteArrayView(APrefix, ALength));
}

// Bitmaps have no reduced sizes: they are decoded whole and scaled when drawn.
QImage decodeBmp(const QByteArray& AContent) {
    QBuffer stream;
    stream.setData(AContent);
    stream.open(QIODevice::ReadOnly);
    QImageReader reader(&stream, "BMP");
    // The reader must not guess another format: bytes that start with BM but are no valid bitmap
    // raise PictureDecodeError.
    reader.setDecideFormatFromContent(false);
    QImage picture = reader.read();
    if (picture.isNull())
        throw PictureDecodeError(
            QStringLiteral("Imagen BMP no válida: %1").arg(reader.errorString()));
    return picture;
}

QImage decodePicture(PreviewKind AKind, const QByteArray& AContent, QSize ADisplaySize) {
    switch (AKind) {
    case PreviewKind::Jpeg:
        return decodeJpeg(AContent, ADisplaySize);
    case PreviewKind::Bmp:
        return decodeBmp(AContent);
    default:
        // PDF, other content and too-short content give a null picture.
        return {};
    }
}

} // namespace

PreviewKind classifyContent(const QByteArray& AContent) {
    if (AContent.size() < MinimumContentSize)
        return PreviewKind::TooShort;
    if (startsWith(AContent, "\xFF\xD8", 2))
        return PreviewKind::Jpeg;
    if (startsWith(AContent, "BM", 2))
        return PreviewKind::Bmp;
    if (startsWith(AContent, "%PD", 3))
        return PreviewKind::Pdf;
    return PreviewKind::Other;
}

QString previewInfoText(PreviewKind AKind, qsizetype AByteCount) {
    // Integer division: 1500 bytes show as 1 KB, and anything under 1024 as 0 KB.
    const QString kilobytes = QString::number(AByteCount / 1024);
    switch (AKind) {
    case PreviewKind::TooShort:
        return {};
    case PreviewKind::Jpeg:
        return QStringLiteral("Imagen JPEG en memoria (%1 KB) — Acceso Auditado RGPD")
            .arg(kilobytes);
    case PreviewKind::Bmp:
        return QStringLiteral("Imagen BMP en memoria (%1 KB) — Acceso Auditado RGPD")
            .arg(kilobytes);
    case PreviewKind::Pdf:
        return QStringLiteral("Documento PDF (%1 KB) — Pulse \"Exportar / Abrir Auditado\" para "
                              "visualizar")
            .arg(kilobytes);
    case PreviewKind::Other:
        return QStringLiteral("Documento binario (%1 KB) — Pulse \"Exportar / Abrir Auditado\"")
            .arg(kilobytes);
    }
    // Reached only for a value outside the listed kinds.
    return {};
}

ContentPreview previewContent(const QByteArray& AContent, QSize ADisplaySize) {
    ContentPreview preview;
    preview.kind = classifyContent(AContent);
    preview.picture = decodePicture(preview.kind, AContent, ADisplaySize);
    // A JPEG's full size is read separately, since decodeJpeg was given the display size; other
    // kinds use the decoded picture's size, which is empty for non-pictures.
    preview.fullSize =
        preview.kind == PreviewKind::Jpeg ? jpegImageSize(AContent) : preview.picture.size();
    preview.infoText = previewInfoText(preview.kind, AContent.size());
    return preview;
}

QImage decodePreviewPicture(const QByteArray& AContent, QSize ADisplaySize) {
    return decodePicture(classifyContent(AContent), AContent, ADisplaySize);
}
