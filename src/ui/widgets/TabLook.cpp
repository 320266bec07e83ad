#include "TabLook.h"

#include "DataGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

namespace {

constexpr int TopBandHeight = 48;
// What a list keeps when the user gives its panel all the room a divider allows.
constexpr int SmallestListSize = 120;
const QColor TopBandColour(0xF3, 0xF3, 0xF3);

// Lays a grouped band out on one line when it is wide enough for every group at its minimum,
// and one group a line otherwise; until it is first laid out it is one line. Deciding by the
// width alone, which the band's height does not change, keeps it from going back and forth.
class BandGroupWrapper : public QObject {
public:
    explicit BandGroupWrapper(QWidget* ABand) : QObject(ABand), FBand(ABand) {
        ABand->installEventFilter(this);
        ABand->setMinimumWidth(WidestLine());
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Resize)
            Arrange();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    QList<QLayout*> Groups() const {
        QList<QLayout*> groups;
        QHBoxLayout* band = TopBandLayout(FBand);
        for (int i = 0; i < band->count(); ++i) {
            if (QLayout* group = band->itemAt(i)->layout())
                groups << group;
        }
        return groups;
    }

    int HorizontalMargins() const {
        const QMargins margins = TopBandLayout(FBand)->contentsMargins();
        return margins.left() + margins.right();
    }

    int OneLineWidth() const {
        int width = HorizontalMargins();
        const QList<QLayout*> groups = Groups();
        for (const QLayout* group : groups)
            width += group->minimumSize().width();
        return width +
               TopBandLayout(FBand)->spacing() * int(std::max<qsizetype>(0, groups.size() - 1));
    }

    int WidestLine() const {
        int widest = 0;
        for (const QLayout* group : Groups())
            widest = std::max(widest, group->minimumSize().width());
        return widest + HorizontalMargins();
    }

    // On a line of its own a group ends in a stretch, so that its controls stay together at
    // the left; on the shared line the band's own stretch after the last group does that.
    static void EndWithStretch(QLayout* AGroup, bool AStretch) {
        auto* row = qobject_cast<QBoxLayout*>(AGroup);
        const int last = row->count() - 1;
        const bool ends = last >= 0 && row->itemAt(last)->spacerItem();
        if (AStretch && !ends)
            row->addStretch(1);
        else if (!AStretch && ends)
            delete row->takeAt(last);
    }

    void Arrange() {
        QHBoxLayout* band = TopBandLayout(FBand);
        const bool oneLine = FBand->width() >= OneLineWidth();
        band->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (QLayout* group : Groups())
            EndWithStretch(group, !oneLine);
        if (oneLine) {
            FBand->setFixedHeight(TopBandHeight);
            return;
        }
        const QMargins margins = band->contentsMargins();
        int height = margins.top() + margins.bottom();
        const QList<QLayout*> groups = Groups();
        for (const QLayout* group : groups)
            height += group->sizeHint().height();
        FBand->setFixedHeight(height + band->spacing() * int(groups.size() - 1));
    }

    QWidget* FBand;
};

} // namespace

QWidget* CreateTopBand(QWidget* AParent, const char* AName) {
    auto* band = new QWidget(AParent);
    band->setObjectName(QLatin1String(AName));
    band->setFixedHeight(TopBandHeight);
    band->setAutoFillBackground(true);
    QPalette colours = band->palette();
    colours.setColor(QPalette::Window, TopBandColour);
    band->setPalette(colours);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    return band;
}

QHBoxLayout* TopBandLayout(QWidget* ABand) {
    return qobject_cast<QHBoxLayout*>(ABand->layout());
}

void WrapGroupsWhenNarrow(QWidget* ABand) {
    new BandGroupWrapper(ABand);
}

QHBoxLayout* AddBandGroup(QWidget* ABand, std::initializer_list<QWidget*> AControls) {
    auto* group = new QHBoxLayout;
    group->setSpacing(TopBandLayout(ABand)->spacing());
    for (QWidget* control : AControls)
        group->addWidget(control);
    TopBandLayout(ABand)->addLayout(group);
    return group;
}

QLabel* CreateNamedLabel(QWidget* AParent, const char* AName, const QString& AText) {
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QLatin1String(AName));
    return label;
}

QLineEdit* CreateNamedEdit(QWidget* AParent, const char* AName) {
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(QLatin1String(AName));
    return edit;
}

QPushButton* CreateNamedButton(QWidget* AParent, const char* AName, const QString& AText) {
    auto* button = new QPushButton(AText, AParent);
    button->setObjectName(QLatin1String(AName));
    button->setAutoDefault(false);
    return button;
}

DataGrid* CreateListGrid(QWidget* AParent, const char* AName, TQuery* AQuery) {
    auto* grid = new DataGrid(AParent);
    grid->setObjectName(QLatin1String(AName));
    grid->SetQuery(AQuery);
    return grid;
}

QSplitter* CreatePanelSplitter(QWidget* AParent, const char* AName, Qt::Orientation AOrientation,
                               QWidget* AFirst, QWidget* ASecond, QWidget* AKept, int AKeptSize) {
    auto* splitter = new QSplitter(AOrientation, AParent);
    splitter->setObjectName(QLatin1String(AName));
    splitter->setChildrenCollapsible(false);
    splitter->setOpaqueResize(true);
    for (QWidget* side : {AFirst, ASecond}) {
        splitter->addWidget(side);
        if (qobject_cast<DataGrid*>(side)) {
            if (AOrientation == Qt::Horizontal)
                side->setMinimumWidth(SmallestListSize);
            else
                side->setMinimumHeight(SmallestListSize);
        }
    }
    // A side with no stretch keeps the size it was given; the side that stretches takes
    // whatever the page gains or loses.
    const int kept = splitter->indexOf(AKept);
    splitter->setStretchFactor(kept, 0);
    splitter->setStretchFactor(1 - kept, 1);
    splitter->setSizes({AKeptSize, AKeptSize});
    return splitter;
}
