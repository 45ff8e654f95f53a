#include "form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include "control_layout.h"
#include "icon_push_button.h"
#include "inputlist/input_list_view.h"
#include "progress_bar.h"
#include "resources/artwork.h"

namespace vantorel {
namespace {

QFont windowFont(qreal points) {
    QFont font(QStringLiteral("Arial"));
    // Where Arial is missing the metric-compatible Liberation Sans stands in.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect place) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    return button;
}

QIcon arrowIcon(bool up) {
    QIcon icon;
    for (int size : {24, 48}) icon.addPixmap(QPixmap::fromImage(drawArrow(size, up)));
    return icon;
}

}  // namespace

QString shortenedTitle(QString title) {
    while (title.size() > 40) {
        const qsizetype space = title.lastIndexOf(u' ');
        if (space < 0) break;  // nothing left to cut at; keep it whole rather than fail
        title.truncate(space);
    }
    return title;
}

Form1::Form1(AppServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFont(windowFont(9));
    buildControls();
    connectInputListHandlers();
    connectJoinHandlers();
    connectPanelHandlers();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    const QFont buttonFont = windowFont(11.25);

    PushButton3 = makeButton(this, "PushButton3", QStringLiteral("Help"), twipRect(120, 120, 7800, 405));

    ListView1 = new InputListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(twipRect(120, 630, 6840, 2535));

    PushButton5 = new IconPushButton(arrowIcon(true), QStringLiteral("Move Up"), this);
    PushButton5->setObjectName(QStringLiteral("PushButton5"));
    PushButton5->setGeometry(twipRect(7080, 630, 840, 1200));
    PushButton6 = new IconPushButton(arrowIcon(false), QStringLiteral("Move Down"), this);
    PushButton6->setObjectName(QStringLiteral("PushButton6"));
    PushButton6->setGeometry(twipRect(7080, 1950, 840, 1200));

    PushButton7 = makeButton(this, "PushButton7", QStringLiteral("Add SWF File(s)"), twipRect(120, 3250, 3840, 405));
    PushButton8 =
        makeButton(this, "PushButton8", QStringLiteral("Add All SWF Files In Folder"), twipRect(4080, 3250, 3840, 405));
    PushButton9 = makeButton(this, "PushButton9", QStringLiteral("Clear List"), twipRect(120, 3760, 3840, 405));
    PushButton10 =
        makeButton(this, "PushButton10", QStringLiteral("Load Sample/Example Files"), twipRect(4080, 3760, 3840, 405));

    Frame3 = new QGroupBox(QStringLiteral("Join Option"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(twipRect(120, 4220, 7800, 1065));
    Option1 = new QRadioButton(QStringLiteral("Join SWF videos together (Concatenate)"), Frame3);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(twipRect(240, 300, 3780, 225));
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("Join SWF pictures together (Stack)"), Frame3);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(twipRect(240, 650, 3300, 225));
    PushButton4 = makeButton(Frame3, "PushButton4", QStringLiteral("?"), twipRect(4560, 420, 600, 345));

    Frame4 = new QGroupBox(QStringLiteral("Save Results To This Folder"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(twipRect(120, 5340, 7800, 810));
    Text2 = new QLineEdit(Frame4);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipRect(240, 300, 6630, 345));
    PushButton1 = makeButton(Frame4, "PushButton1", QStringLiteral("..."), twipRect(6960, 300, 600, 345));

    PushButton11 = makeButton(this, "PushButton11", QStringLiteral("Start Joining"), twipRect(120, 6260, 7800, 405));

    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twipRect(120, 6780, 7800, 405));
    ProgressBar1->setCaption(QStringLiteral("Progress Bar"));

    for (QPushButton* button : {PushButton1, PushButton3, PushButton4, PushButton5, PushButton6, PushButton7,
                                PushButton8, PushButton9, PushButton10, PushButton11}) {
        button->setFont(buttonFont);
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
    for (QWidget* surface : {static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Frame4)}) {
        surface->setMouseTracking(true);
        surface->installEventFilter(this);
    }
    setMouseTracking(true);
    installEventFilter(this);

    // Tab order of the design: the list first, the panel last.
    const QList<QWidget*> tabOrder{ListView1,   PushButton5,  PushButton6, PushButton7, PushButton8,
                                   PushButton9, PushButton10, Text2,       PushButton1, PushButton11,
                                   PushButton3, Option2,      Option1,     PushButton4};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);
    ListView1->setFocus();
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    ListView1->setFocus();
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

void Form1::Form_Unload() {
    abandonJoinOnUnload();
    if (services_.endProgram) services_.endProgram();
}

}  // namespace vantorel
