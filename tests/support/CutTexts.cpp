/*
 * Finds texts that the user cannot fully see in a showing widget tree. findCutTexts collects the
 * root and its visible, non-empty, non-window descendants and passes each to Inspector::inspect.
 * inspect picks a check by widget class; each check computes the room the text has and the rect it
 * needs, then either reports a misfit or calls checkPlacement. checkPlacement looks for ancestor
 * edges that clip the rect and later siblings that cover it. Framed widgets also get a border
 * check. Every problem is appended to Findings as one line, so an empty list means nothing was
 * found.
 */
#include "CutTexts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <cmath>

namespace testsupport {

namespace {

// Longer texts are cut to 89 characters plus an ellipsis, so the quoted body never exceeds 90
// characters.
constexpr int QuotedLength = 90;

// Newlines become a literal \n so each finding stays on one line.
QString quoted(const QString& AText) {
    QString text = AText;
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (text.size() > QuotedLength)
        text = text.left(QuotedLength - 1) + QChar(0x2026);
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString sizeText(const QSize& ASize) {
    return QStringLiteral("%1 × %2").arg(ASize.width()).arg(ASize.height());
}

// The control's objectName, or its class inside the nearest ancestor that has a name.
QString nameOf(const QWidget* AWidget) {
    // Climbs to the first ancestor that has a name; with none, the bare class name is returned.
    if (!AWidget->objectName().isEmpty())
        return AWidget->objectName();
    QString name = QString::fromLatin1(AWidget->metaObject()->className());
    for (const QWidget* up = AWidget->parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            return name + QStringLiteral(" in ") + up->objectName();
    }
    return name;
}

// A hidden or zero-size widget is never inspected and never counts as covering another.
bool isShowing(const QWidget* AWidget) {
    return AWidget->isVisible() && !AWidget->size().isEmpty();
}

// A control that elides its text on purpose says so through an elideMode property.
bool elides(const QWidget* AWidget) {
    // A missing property gives an invalid variant, so controls without elideMode count as not
    // eliding.
    const QVariant mode = AWidget->property("elideMode");
    return mode.isValid() && mode.toInt() != Qt::ElideNone;
}

// Collects findings across every widget it inspects; each check appends at most one line per text.
class Inspector {
public:
    QStringList Findings;

    // The class chain picks at most one text check, so a widget gets the check for the first class
    // that matches.
    void inspect(const QWidget* AWidget) {
        if (auto* label = qobject_cast<const QLabel*>(AWidget))
            inspectLabel(label);
        else if (auto* check = qobject_cast<const QCheckBox*>(AWidget))
            inspectIndicatorButton(check, QStyle::SE_CheckBoxContents);
        else if (auto* radio = qobject_cast<const QRadioButton*>(AWidget))
            inspectIndicatorButton(radio, QStyle::SE_RadioButtonContents);
        else if (auto* push = qobject_cast<const QPushButton*>(AWidget))
            inspectPushButton(push);
        else if (auto* group = qobject_cast<const QGroupBox*>(AWidget))
            inspectGroupBox(group);
        else if (auto* tabs = qobject_cast<const QTabBar*>(AWidget))
            inspectTabBar(tabs);
        else if (auto* header = qobject_cast<const QHeaderView*>(AWidget))
            inspectHeader(header);
        else if (auto* combo = qobject_cast<const QComboBox*>(AWidget))
            inspectComboBox(combo);
        // This test is separate from the chain above, so a QLabel or a QHeaderView, both QFrame
        // subclasses, also gets the border check.
        if (auto* frame = qobject_cast<const QFrame*>(AWidget))
            inspectFrameBorder(frame);
    }

private:
    // The format is: name (class) "text": problem.
    void report(const QWidget* AWidget, const QString& AText, const QString& AProblem) {
        Findings << QStringLiteral("%1 (%2) %3: %4")
                        .arg(nameOf(AWidget),
                             QString::fromLatin1(AWidget->metaObject()->className()), quoted(AText),
                             AProblem);
    }

    // The text fits its control; what remains is whether anything around the control hides
    // part of it: the edge of a container, or a control stacked above it (a control below it
    // is painted over by the text).
    void checkPlacement(const QWidget* AWidget, const QRect& ATextRect, const QString& AText) {
        // Each step moves the rect into the parent's coordinates by adding inner->pos(): text at
        // 2,3 in a label placed at 10,100 becomes 12,103. The climb stops at a window and returns
        // after the first clip or cover it finds.
        QRect rect = ATextRect;
        const QWidget* inner = AWidget;
        while (!inner->isWindow() && inner->parentWidget()) {
            const QWidget* outer = inner->parentWidget();
            rect.translate(inner->pos());
            if (!outer->rect().contains(rect)) {
                report(AWidget, AText,
                       QStringLiteral("is clipped by the edge of %1 (text at %2,%3 %4, room %5)")
                           .arg(nameOf(outer))
                           .arg(rect.x())
                           .arg(rect.y())
                           .arg(sizeText(rect.size()), sizeText(outer->size())));
                return;
            }
            // Only siblings at the current level are tested, once the rect is in the parent's
            // coordinates, which is the same system their geometry uses.
            for (const QWidget* above : widgetsAbove(inner)) {
                if (above->geometry().intersects(rect)) {
                    report(AWidget, AText, QStringLiteral("is covered by %1").arg(nameOf(above)));
                    return;
                }
            }
            inner = outer;
        }
    }

    // The siblings painted after AWidget, that is above it.
    static QList<const QWidget*> widgetsAbove(const QWidget* AWidget) {
        // Children later in the parent's list are painted later, so those after AWidget lie above
        // it. The caller always passes a widget that has a parent.
        QList<const QWidget*> above;
        const QObjectList& children = AWidget->parentWidget()->children();
        for (qsizetype i = children.indexOf(const_cast<QWidget*>(AWidget)) + 1; i < children.size();
             ++i) {
            auto* widget = qobject_cast<const QWidget*>(children[i]);
            if (widget && !widget->isWindow() && isShowing(widget))
                above << widget;
        }
        return above;
    }

    static bool isRichText(const QLabel* ALabel) {
        // With AutoText the label's own guess decides, so the measurement follows whichever format
        // the label will render.
        return ALabel->textFormat() == Qt::RichText ||
               (ALabel->textFormat() == Qt::AutoText && Qt::mightBeRichText(ALabel->text()));
    }

    static QRect labelTextRoom(const QLabel* ALabel) {
        // The room is contentsRect shrunk by margin on all four sides, then by the indent on the
        // side or sides the alignment names; with centring there is no horizontal indent.
        QRect room = ALabel->contentsRect();
        const int margin = ALabel->margin();
        room.adjust(margin, margin, -margin, -margin);
        int indent = ALabel->indent();
        if (indent < 0 && ALabel->frameWidth() > 0)
            indent = QFontMetrics(ALabel->font()).horizontalAdvance(QLatin1Char('x')) / 2;
        if (indent > 0) {
            const Qt::Alignment align = ALabel->alignment();
            if (align & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            else if (align & Qt::AlignRight)
                room.setRight(room.right() - indent);
            if (align & Qt::AlignTop)
                room.setTop(room.top() + indent);
            else if (align & Qt::AlignBottom)
                room.setBottom(room.bottom() - indent);
        }
        return room;
    }

    // Where the label draws its text if given all the room it wants, aligned in its room.
    static QRect labelTextRect(const QLabel* ALabel, const QRect& ARoom) {
        // Rich text is laid out by a QTextDocument with no margin and is wrapped to the room's
        // width only when word wrap is on. Its ideal size is rounded up and aligned in the room
        // the way the label aligns.
        if (isRichText(ALabel)) {
            QTextDocument document;
            document.setDefaultFont(ALabel->font());
            document.setDocumentMargin(0);
            document.setHtml(ALabel->text());
            if (ALabel->wordWrap())
                document.setTextWidth(ARoom.width());
            const QSize need(int(std::ceil(document.idealWidth())),
                             int(std::ceil(document.size().height())));
            return QStyle::alignedRect(ALabel->layoutDirection(), ALabel->alignment(), need, ARoom);
        }
        // Plain text is measured with the same alignment and wrap flags, inside the room, so the
        // result can spill past the room when the text is too big.
        const int flags = int(ALabel->alignment()) | (ALabel->wordWrap() ? Qt::TextWordWrap : 0);
        return QFontMetrics(ALabel->font()).boundingRect(ARoom, flags, ALabel->text());
    }

    void inspectLabel(const QLabel* ALabel) {
        const QString text = ALabel->text();
        // A label with only blank text has nothing that can be cut.
        if (text.trimmed().isEmpty())
            return;
        const QRect room = labelTextRoom(ALabel);
        const QRect textRect = labelTextRect(ALabel, room);
        if (room.contains(textRect)) {
            checkPlacement(ALabel, textRect, text);
            return;
        }
        // An eliding label that overflows passes only when its tooltip equals the whole text. It
        // then checks the room, not the overflowing text rect, against its surroundings.
        if (elides(ALabel)) {
            if (ALabel->toolTip() != text)
                report(ALabel, text,
                       QStringLiteral("is elided without the whole text in its "
                                      "tooltip (tooltip %1)")
                           .arg(quoted(ALabel->toolTip())));
            else
                checkPlacement(ALabel, room, text);
            return;
        }
        report(ALabel, text,
               QStringLiteral("needs %1 but has %2%3")
                   .arg(sizeText(textRect.size()), sizeText(room.size()),
                        ALabel->wordWrap() ? QStringLiteral(" (word-wrapped)") : QString()));
    }

    void inspectTextInRoom(const QWidget* AWidget, const QString& AText, const QRect& ARoom,
                           Qt::Alignment AAlignment) {
        // TextShowMnemonic measures the text as shown, with the "&" markers left out. A text that
        // is too wide or too tall is reported and gets no placement check.
        const QSize need = QFontMetrics(AWidget->font()).size(Qt::TextShowMnemonic, AText);
        if (need.width() > ARoom.width() || need.height() > ARoom.height()) {
            report(
                AWidget, AText,
                QStringLiteral("needs %1 but has %2").arg(sizeText(need), sizeText(ARoom.size())));
            return;
        }
        checkPlacement(AWidget,
                       QStyle::alignedRect(AWidget->layoutDirection(), AAlignment, need, ARoom),
                       AText);
    }

    void inspectIndicatorButton(const QAbstractButton* AButton, QStyle::SubElement AContents) {
        if (AButton->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(AButton);
        option.text = AButton->text();
        option.icon = AButton->icon();
        option.iconSize = AButton->iconSize();
        // The style gives the contents area beside the check or radio indicator, including the
        // room for any icon.
        const QRect room = AButton->style()->subElementRect(AContents, &option, AButton);
        inspectTextInRoom(AButton, AButton->text(), room, Qt::AlignLeft | Qt::AlignVCenter);
    }

    void inspectPushButton(const QPushButton* AButton) {
        if (AButton->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(AButton);
        option.text = AButton->text();
        option.icon = AButton->icon();
        option.iconSize = AButton->iconSize();
        // Default and flat buttons can have a different contents rect in some styles, so the
        // option carries both flags.
        if (AButton->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (AButton->isFlat())
            option.features |= QStyleOptionButton::Flat;
        QRect room =
            AButton->style()->subElementRect(QStyle::SE_PushButtonContents, &option, AButton);
        // The text starts after the icon plus a 4-pixel gap: an icon size of 16 moves the room's
        // left edge by 20.
        if (!AButton->icon().isNull())
            room.setLeft(room.left() + AButton->iconSize().width() + 4);
        inspectTextInRoom(AButton, AButton->text(), room, Qt::AlignCenter);
    }

    void inspectGroupBox(const QGroupBox* AGroup) {
        if (AGroup->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(AGroup);
        option.text = AGroup->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = Qt::Alignment(AGroup->alignment());
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The checkbox of a checkable group box shares the title row, so it is included when the
        // caption rect is asked for.
        if (AGroup->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (AGroup->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        const QRect caption = AGroup->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                              QStyle::SC_GroupBoxLabel, AGroup);
        // The caption must fit inside the group box's own rect before the ancestors are
        // considered.
        if (!AGroup->rect().contains(caption)) {
            report(AGroup, AGroup->title(),
                   QStringLiteral("needs %1 but the group box is %2")
                       .arg(sizeText(caption.size()), sizeText(AGroup->size())));
            return;
        }
        checkPlacement(AGroup, caption, AGroup->title());
    }

    // The width the tab would take with its whole caption, as the tab bar itself sizes it.
    static int wholeTabWidth(const QTabBar* ABar, int AIndex) {
        QStyleOptionTab option;
        option.initFrom(ABar);
        option.shape = ABar->shape();
        option.text = ABar->tabText(AIndex);
        option.documentMode = ABar->documentMode();
        const int last = ABar->count() - 1;
        // The style may size the first, middle, last and only tabs differently, so the position
        // matches what the bar would pass.
        option.position = last == 0        ? QStyleOptionTab::OnlyOneTab
                          : AIndex == 0    ? QStyleOptionTab::Beginning
                          : AIndex == last ? QStyleOptionTab::End
                                           : QStyleOptionTab::Middle;
        if (AIndex == ABar->currentIndex())
            option.state |= QStyle::State_Selected;
        const QStyle* style = ABar->style();
        const QFontMetrics metrics(ABar->font());
        // The contents are the caption's size plus the style's horizontal and vertical tab
        // spacing; sizeFromContents then adds the style's own frame to give the whole width.
        const QSize contents(metrics.size(Qt::TextShowMnemonic, option.text).width() +
                                 style->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, ABar),
                             metrics.height() +
                                 style->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, ABar));
        return style->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, ABar).width();
    }

    // A tab whose caption is narrower than its text must elide it visibly and keep the whole
    // caption in the tab's tooltip; a tab pushed behind the scroll buttons or past the edge is
    // out of sight.
    void inspectTabBar(const QTabBar* ABar) {
        // The visible part ends one pixel left of the leftmost showing scroll button: with buttons
        // at x 360 and 380, the right edge is 359.
        QRect visibleRoom = ABar->rect();
        for (const QToolButton* scroll : ABar->findChildren<const QToolButton*>()) {
            if (isShowing(scroll))
                visibleRoom.setRight(std::min(visibleRoom.right(), scroll->x() - 1));
        }
        for (int i = 0; i < ABar->count(); ++i) {
            // Hidden tabs take no room and are never seen, so they are not checked.
            if (!ABar->isTabVisible(i))
                continue;
            const QString text = ABar->tabText(i);
            const QRect tab = ABar->tabRect(i);
            // A tab out of sight is reported once, and its width is not checked.
            if (!visibleRoom.contains(tab)) {
                report(ABar, text,
                       QStringLiteral("is out of sight: the tab spans %1 to %2, the bar shows "
                                      "%3 to %4")
                           .arg(tab.left())
                           .arg(tab.right())
                           .arg(visibleRoom.left())
                           .arg(visibleRoom.right()));
                continue;
            }
            const int need = wholeTabWidth(ABar, i);
            if (tab.width() >= need)
                continue;
            // Without eliding, the shortage itself is reported; with eliding, only a tooltip that
            // lacks the trimmed caption is reported.
            if (ABar->elideMode() == Qt::ElideNone)
                report(
                    ABar, text,
                    QStringLiteral("needs %1 pixels but the tab is %2").arg(need).arg(tab.width()));
            else if (!ABar->tabToolTip(i).contains(text.trimmed()))
                report(ABar, text,
                       QStringLiteral("is elided without the whole caption in its tooltip"));
        }
    }

    // A column title narrower than its text is elided by the grid; it counts as cut unless the
    // title's tooltip holds it whole.
    void inspectHeader(const QHeaderView* AHeader) {
        const QAbstractItemModel* model = AHeader->model();
        // Only horizontal headers with a model are checked; vertical headers and headers without a
        // model are skipped.
        if (!model || AHeader->orientation() != Qt::Horizontal)
            return;
        const int margin = AHeader->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, AHeader);
        for (int section = 0; section < AHeader->count(); ++section) {
            if (AHeader->isSectionHidden(section))
                continue;
            const QString title =
                model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            const QVariant fontData = model->headerData(section, Qt::Horizontal, Qt::FontRole);
            const QFont font = fontData.isValid() ? fontData.value<QFont>() : AHeader->font();
            // The need is the title's advance plus the style's header margin on both sides: an
            // 80-pixel title with a margin of 4 needs 88. The font comes from the model's FontRole
            // when it gives one.
            const int need = QFontMetrics(font).horizontalAdvance(title) + 2 * margin;
            const int width = AHeader->sectionSize(section);
            if (width >= need)
                continue;
            const QString tip =
                model->headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString();
            if (!tip.contains(title))
                report(AHeader, title,
                       QStringLiteral("column title needs %1 pixels but the column is %2")
                           .arg(need)
                           .arg(width));
        }
    }

    void inspectComboBox(const QComboBox* ACombo) {
        // Editable combos show their text in an embedded line edit, which the walk inspects as a
        // widget of its own.
        if (ACombo->isEditable() || ACombo->currentText().isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(ACombo);
        option.editable = false;
        option.frame = ACombo->hasFrame();
        option.currentText = ACombo->currentText();
        option.subControls = QStyle::SC_All;
        // The edit field is inset by 1 pixel on each side as the text area.
        const QRect room =
            ACombo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, ACombo)
                .adjusted(1, 0, -1, 0);
        const QString text = ACombo->currentText();
        // A too-wide text in an eliding combo passes only when the tooltip equals the whole text;
        // when the text fits, the plain fit and placement check runs.
        if (elides(ACombo) && QFontMetrics(ACombo->font()).horizontalAdvance(text) > room.width()) {
            if (ACombo->toolTip() != text)
                report(ACombo, text,
                       QStringLiteral("is elided without the whole text in its tooltip"));
            return;
        }
        inspectTextInRoom(ACombo, text, room, Qt::AlignLeft | Qt::AlignVCenter);
    }

    // A framed control (a photo frame, a grid, a memo) whose border is cut by its container
    // looks broken even when it holds no text.
    void inspectFrameBorder(const QFrame* AFrame) {
        // Frameless widgets, widgets with a zero frame width and top-level windows have no border
        // that a container could cut.
        if (AFrame->frameShape() == QFrame::NoFrame || AFrame->frameWidth() == 0 ||
            AFrame->isWindow())
            return;
        // Climbs ancestors the same way checkPlacement does, but tests only containment, not
        // covering siblings, and stops at the first clip.
        QRect rect = AFrame->rect();
        const QWidget* inner = AFrame;
        while (!inner->isWindow() && inner->parentWidget()) {
            const QWidget* outer = inner->parentWidget();
            rect.translate(inner->pos());
            if (!outer->rect().contains(rect)) {
                Findings << QStringLiteral("%1 (%2): its border is clipped by the edge of %3 "
                                           "(frame at %4,%5 %6, room %7)")
                                .arg(nameOf(AFrame),
                                     QString::fromLatin1(AFrame->metaObject()->className()),
                                     nameOf(outer))
                                .arg(rect.x())
                                .arg(rect.y())
                                .arg(sizeText(rect.size()), sizeText(outer->size()));
                return;
            }
            inner = outer;
        }
    }
};

} // namespace

QStringList findCutTexts(const QWidget* ARoot) {
    Inspector inspector;
    // A root that is not showing gives a single finding, and nothing under it is inspected.
    if (!isShowing(ARoot))
        return {QStringLiteral("%1 is not showing").arg(nameOf(ARoot))};
    QList<const QWidget*> widgets{ARoot};
    // findChildren searches all descendants. Separate windows and widgets that are not showing are
    // left out, and a widget under a hidden parent is not visible either.
    for (const QWidget* widget : ARoot->findChildren<const QWidget*>()) {
        if (!widget->isWindow() && isShowing(widget))
            widgets << widget;
    }
    for (const QWidget* widget : widgets)
        inspector.inspect(widget);
    return inspector.Findings;
}

} // namespace testsupport
