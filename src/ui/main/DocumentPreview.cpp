#include "DocumentPreview.h"

#include "ImageView.h"
#include "JpegDecoder.h"
#include "PictureDecodeError.h"

#include <QBuffer>
#include <QImageReader>

namespace {

constexpr qsizetype MinimumContentSize = 4;

bool startsWith(const QByteArray& AContent, const char* APrefix, qsizetype ALength) {
    return AContent.startsWith(QByteArrayView(APrefix, ALength));
}

QImage decodeBmp(const QByteArray& AContent) {
    QBuffer stream;
    stream.setData(AContent);
    stream.open(QIODevice::ReadOnly);
    QImageReader reader(&stream, "BMP");
    reader.setDecideFormatFromContent(false);
    QImage picture = reader.read();
    if (picture.isNull())
        throw PictureDecodeError(
            QStringLiteral("Imagen BMP no válida: %1").arg(reader.errorString()));
    return picture;
}

QSize displaySizeOf(const ImageView* AImage) {
    return AImage ? AImage->displaySize() : ImageView::defaultDisplaySize();
}

void showPicture(ImageView* AImage, const QImage& APicture) {
    if (AImage)
        AImage->setImage(APicture);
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
    return {};
}

QString ShowDocumentoPreview(const QByteArray& AContent, ImageView* AImage) {
    if (AImage)
        AImage->clear();
    const PreviewKind kind = classifyContent(AContent);
    if (kind == PreviewKind::Jpeg)
        showPicture(AImage, decodeJpeg(AContent, displaySizeOf(AImage)));
    else if (kind == PreviewKind::Bmp)
        showPicture(AImage, decodeBmp(AContent));
    return previewInfoText(kind, AContent.size());
}
