// The Patients tab's record panel: the identity, address and contact fields in rows with
// their captions above them, the photo frame beside the first rows, the alerts and remarks
// memos, and the save button. Loading and saving it live in TabPacientes.cpp.

#include "TabPacientes.h"

#include "AppFonts.h"
#include "ImageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int PanelWidth = 582;
constexpr int PanelMargin = 10;
// Each row: the caption, then the control under it.
constexpr int RowPitch = 44;
constexpr int CaptionHeight = 18;
constexpr int ControlHeight = 24;
constexpr int FieldRows = 7;
constexpr int PhotoLeft = 450;
constexpr QSize PhotoSize(110, 128);
constexpr int MemoMinimumHeight = 40;

const QColor TitleColour(0x12, 0x26, 0x4C);
const QColor ReadOnlyColour(0xF3, 0xF3, 0xF3);
const QColor FrameLightColour(0xC8, 0xC8, 0xC8);
const QColor AlertColour(0x80, 0x00, 0x00);
const QColor AlertBackground(0xFF, 0xF0, 0xF0);

void Paint(QWidget* AWidget, QPalette::ColorRole ARole, const QColor& AColour) {
    QPalette colours = AWidget->palette();
    colours.setColor(ARole, AColour);
    AWidget->setPalette(colours);
}

int RowTop(int ARow) {
    return (ARow - 1) * RowPitch;
}

// A field's caption at the top of its row, the control under it.
template <typename Control>
Control* Field(QWidget* AParent, const char* AName, const QString& ACaption, int ARow, int ALeft,
               int AWidth) {
    auto* caption = new QLabel(ACaption, AParent);
    caption->setGeometry(ALeft, RowTop(ARow), AWidth, CaptionHeight);
    auto* control = new Control(AParent);
    control->setObjectName(QLatin1String(AName));
    control->setGeometry(ALeft, RowTop(ARow) + CaptionHeight, AWidth, ControlHeight);
    caption->setBuddy(control);
    return control;
}

QLineEdit* Edit(QWidget* AParent, const char* AName, const QString& ACaption, int ARow, int ALeft,
                int AWidth) {
    return Field<QLineEdit>(AParent, AName, ACaption, ARow, ALeft, AWidth);
}

// Shown, not edited: the grey face tells the user before a key is pressed.
void MakeReadOnly(QLineEdit* AEdit) {
    AEdit->setReadOnly(true);
    Paint(AEdit, QPalette::Base, ReadOnlyColour);
}

QPlainTextEdit* Memo(QWidget* AParent, const char* AName) {
    auto* memo = new QPlainTextEdit(AParent);
    memo->setObjectName(QLatin1String(AName));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the next field, as in every other control of the panel.
    memo->setTabChangesFocus(true);
    memo->setMinimumHeight(MemoMinimumHeight);
    return memo;
}

QLabel* MemoCaption(QWidget* AParent, const QString& AText, QPlainTextEdit* AMemo) {
    auto* caption = new QLabel(AText, AParent);
    caption->setFont(AppFonts::windowFont(13, true));
    caption->setBuddy(AMemo);
    return caption;
}

QVBoxLayout* CaptionAbove(QLabel* ACaption, QPlainTextEdit* AMemo) {
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(ACaption);
    column->addWidget(AMemo, 1);
    return column;
}

// The alerts and the remarks are one under the other, as designed, while the panel is tall
// enough for both at their minimum height; in a shorter window they go side by side, the
// alerts as wide as their caption, rather than squeeze the rows above them. The panel's
// minimum height is then that of the side-by-side layout.
class MemosSideBySideWhenShort : public QObject {
public:
    MemosSideBySideWhenShort(QWidget* APanel, QBoxLayout* AMemos)
        : QObject(APanel), FPanel(APanel), FMemos(AMemos) {
        APanel->installEventFilter(this);
    }

protected:
    // Measured whenever the panel changes size, once its fonts and style are in place.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Show)
            Arrange();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    int MinimumHeight(QBoxLayout::Direction ADirection) {
        FMemos->setDirection(ADirection);
        // The panel's layout keeps its measures until told that an inner layout changed.
        FPanel->layout()->invalidate();
        return FPanel->layout()->totalMinimumSize().height();
    }

    void Arrange() {
        const int sideBySide = MinimumHeight(QBoxLayout::LeftToRight);
        const bool stacked = FPanel->height() >= MinimumHeight(QBoxLayout::TopToBottom);
        FMemos->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        FMemos->setStretch(0, stacked ? 1 : 0);
        FPanel->layout()->invalidate();
        FPanel->setMinimumHeight(sideBySide);
    }

    QWidget* FPanel;
    QBoxLayout* FMemos;
};

} // namespace

void TabPacientes::CreateFichaPaciente() {
    pnlFichaPaciente = new QFrame(this);
    pnlFichaPaciente->setObjectName(QStringLiteral("pnlFichaPaciente"));
    pnlFichaPaciente->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The rows are laid out for this width; the panel may be given more, never less.
    pnlFichaPaciente->setMinimumWidth(PanelWidth);
    pnlFichaPaciente->setAutoFillBackground(true);
    Paint(pnlFichaPaciente, QPalette::Window, Qt::white);

    lblFichaTitulo = new QLabel(QStringLiteral("Ficha Clínica y Protección de Datos del Paciente"),
                                pnlFichaPaciente);
    lblFichaTitulo->setObjectName(QStringLiteral("lblFichaTitulo"));
    lblFichaTitulo->setFont(AppFonts::windowFont(15, true));
    Paint(lblFichaTitulo, QPalette::WindowText, TitleColour);

    // The rows have a fixed design; only the memos share out the panel's height.
    auto* fields = new QWidget(pnlFichaPaciente);
    fields->setFixedHeight(RowTop(FieldRows) + CaptionHeight + ControlHeight);

    edtHist = Edit(fields, "edtHist", QStringLiteral("Nº Historia:"), 1, 0, 110);
    MakeReadOnly(edtHist);
    edtDNI = Edit(fields, "edtDNI", QStringLiteral("DNI / NIF:"), 1, 120, 150);
    edtFNaci = Edit(fields, "edtFNaci", QStringLiteral("F. Nacim.:"), 1, 280, 160);
    edtFNaci->setPlaceholderText(QStringLiteral("Formato YYYY-MM-DD"));
    // The save writes neither the date of birth nor the blood group: an edit there would be
    // confirmed as saved and then lost, so both boxes only show the stored values.
    MakeReadOnly(edtFNaci);

    edtNombre = Edit(fields, "edtNombre", QStringLiteral("Nombre:"), 2, 0, 200);
    cmbSexo = Field<QComboBox>(fields, "cmbSexo", QStringLiteral("Sexo:"), 2, 210, 80);
    cmbSexo->setEditable(true);
    // Free text is kept as typed, never added to the list.
    cmbSexo->setInsertPolicy(QComboBox::NoInsert);
    cmbSexo->addItems({QStringLiteral("M"), QStringLiteral("V"), QStringLiteral("H")});
    edtGrupoSang = Edit(fields, "edtGrupoSang", QStringLiteral("G. Sang:"), 2, 300, 140);
    MakeReadOnly(edtGrupoSang);

    edtApp1 = Edit(fields, "edtApp1", QStringLiteral("1er Apellido:"), 3, 0, 215);
    edtApp2 = Edit(fields, "edtApp2", QStringLiteral("2º Apellido:"), 3, 225, 215);

    edtDireccion = Edit(fields, "edtDireccion", QStringLiteral("Dirección:"), 4, 0, 440);

    edtPoblacion = Edit(fields, "edtPoblacion", QStringLiteral("Población:"), 5, 0, 230);
    edtCP = Edit(fields, "edtCP", QStringLiteral("CP:"), 5, 240, 70);
    edtProvincia = Edit(fields, "edtProvincia", QStringLiteral("Provincia:"), 5, 320, 240);

    edtTelefono = Edit(fields, "edtTelefono", QStringLiteral("Teléfono:"), 6, 0, 150);
    edtMovil = Edit(fields, "edtMovil", QStringLiteral("Móvil:"), 6, 160, 150);
    edtEmail = Edit(fields, "edtEmail", QStringLiteral("Email:"), 6, 320, 240);

    edtPoliza = Edit(fields, "edtPoliza", QStringLiteral("Póliza / Tarjeta:"), 7, 0, 230);
    chkLOPD = new QCheckBox(QStringLiteral("Consentimiento RGPD / LOPD Firmado"), fields);
    chkLOPD->setObjectName(QStringLiteral("chkLOPD"));
    chkLOPD->setGeometry(240, RowTop(7) + CaptionHeight, 320, ControlHeight);

    CreateFotoPaciente(fields);

    memAlergias = Memo(pnlFichaPaciente, "memAlergias");
    Paint(memAlergias, QPalette::Base, AlertBackground);
    QLabel* alertCaption =
        MemoCaption(pnlFichaPaciente, QStringLiteral("Alertas Médicas / Alergias / Intolerancias:"),
                    memAlergias);
    Paint(alertCaption, QPalette::WindowText, AlertColour);
    memObsPaciente = Memo(pnlFichaPaciente, "memObsPaciente");
    QLabel* obsCaption = MemoCaption(pnlFichaPaciente,
                                     QStringLiteral("Observaciones de Filiación:"), memObsPaciente);

    btnGuardarPaciente =
        new QPushButton(QStringLiteral("Guardar Ficha Paciente"), pnlFichaPaciente);
    btnGuardarPaciente->setObjectName(QStringLiteral("btnGuardarPaciente"));
    btnGuardarPaciente->setFont(AppFonts::windowFont(13, true));
    btnGuardarPaciente->setMinimumHeight(30);

    auto* layout = new QVBoxLayout(pnlFichaPaciente);
    layout->setContentsMargins(PanelMargin, 8, PanelMargin, PanelMargin);
    layout->setSpacing(4);
    layout->addWidget(lblFichaTitulo);
    layout->addSpacing(4);
    layout->addWidget(fields);
    layout->addSpacing(4);
    auto* memos = new QBoxLayout(QBoxLayout::TopToBottom);
    memos->setSpacing(4);
    memos->addLayout(CaptionAbove(alertCaption, memAlergias), 1);
    memos->addLayout(CaptionAbove(obsCaption, memObsPaciente), 1);
    layout->addLayout(memos, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnGuardarPaciente);
    layout->addLayout(bottom);
    new MemosSideBySideWhenShort(pnlFichaPaciente, memos);

    QWidget* const focusOrder[] = {edtHist,      edtDNI,       edtFNaci,       edtNombre,
                                   cmbSexo,      edtGrupoSang, edtApp1,        edtApp2,
                                   edtDireccion, edtPoblacion, edtCP,          edtProvincia,
                                   edtTelefono,  edtMovil,     edtEmail,       edtPoliza,
                                   chkLOPD,      memAlergias,  memObsPaciente, btnGuardarPaciente};
    for (std::size_t i = 1; i < std::size(focusOrder); ++i)
        QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);
}

// The frame shows its caption "Sin Foto" until a picture is put in it; the picture fills the
// frame, centred, with its proportions kept.
void TabPacientes::CreateFotoPaciente(QWidget* AParent) {
    pnlFotoMarco = new QFrame(AParent);
    pnlFotoMarco->setObjectName(QStringLiteral("pnlFotoMarco"));
    pnlFotoMarco->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlFotoMarco->setAutoFillBackground(true);
    Paint(pnlFotoMarco, QPalette::Window, ReadOnlyColour);
    // A sunken frame draws its lower and right edges in the light colour, which is white and
    // vanishes on the white panel; a grey keeps the whole frame visible.
    Paint(pnlFotoMarco, QPalette::Light, FrameLightColour);
    // Centred beside rows 1 to 4.
    const int rowsHeight = RowTop(4) + CaptionHeight + ControlHeight;
    pnlFotoMarco->setGeometry(
        QRect(QPoint(PhotoLeft, (rowsHeight - PhotoSize.height()) / 2), PhotoSize));

    lblSinFoto = new QLabel(QStringLiteral("Sin Foto"), pnlFotoMarco);
    lblSinFoto->setObjectName(QStringLiteral("lblSinFoto"));
    lblSinFoto->setAlignment(Qt::AlignCenter);
    imgFotoPaciente = new ImageView(pnlFotoMarco);
    imgFotoPaciente->setObjectName(QStringLiteral("imgFotoPaciente"));

    // Inside the frame's edges, the caption above the picture, which draws nothing while
    // there is none; the caption is hidden while a picture is shown.
    auto* layout = new QGridLayout(pnlFotoMarco);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgFotoPaciente, 0, 0);
    layout->addWidget(lblSinFoto, 0, 0);
    lblSinFoto->raise();
}
