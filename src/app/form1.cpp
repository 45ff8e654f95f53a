// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <type_traits>

#include "control_layout.h"
#include "join_job/work_folder.h"
#include "widgets/artwork.h"
#include "widgets/icon_push_button.h"
#include "widgets/input_list_view.h"
#include "widgets/progress_bar.h"

namespace vantorel {
namespace {

// The size is a real number, so the 11.25 points asked for by the buttons are kept and not rounded
// to 11.
QFont windowFont(qreal points) {
    QFont font(QStringLiteral("Arial"));
    // Where Arial is missing the metric-compatible Liberation Sans stands in.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QIcon arrowIcon(bool up) {
    QIcon icon;
    // Two sizes, so that QIcon can take the larger drawing on a scaled display and need not
    // enlarge the small one.
    for (int size : {24, 48}) icon.addPixmap(QPixmap::fromImage(drawArrow(size, up)));
    return icon;
}

}  // namespace

// Drops whole words from the end until at most 40 characters are left, adding no mark for the cut.
// With spaces at 42 and 38, a title of 45 characters is cut to 42, which is still too long, and
// then to 38. A single word longer than 40 comes back whole.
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
    // Without a skin the window is white; its own text stays black on it under any desktop palette.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setFont(windowFont(9));
    buildControls();
    connectInputListHandlers();
    connectInputFacts();
    connectPlay();
    connectJoinHandlers();
    connectPanelHandlers();
}

Form1::~Form1() { endInputFacts(); }

QWidget* Form1::makeControl(const ControlPlace& place) {
    QWidget* container = this;
    if (QLatin1String(place.container) != QLatin1String("Form1"))
        container = findChild<QWidget*>(QString::fromLatin1(place.container));
    Q_ASSERT(container != nullptr);  // the table lists containers first
    const QString caption = QString::fromLatin1(place.caption);
    QWidget* control = nullptr;
    switch (place.kind) {
        case ControlKind::PushButton:
            control = new QPushButton(caption, container);
            break;
        case ControlKind::UpArrowButton:
            control = new IconPushButton(arrowIcon(true), caption, container);
            break;
        case ControlKind::DownArrowButton:
            control = new IconPushButton(arrowIcon(false), caption, container);
            break;
        case ControlKind::ListView:
            control = new InputListView(container);
            break;
        case ControlKind::Frame:
            control = new QGroupBox(caption, container);
            break;
        case ControlKind::OptionButton:
            control = new QRadioButton(caption, container);
            break;
        case ControlKind::TextBox:
            control = new QLineEdit(caption, container);
            break;
        case ControlKind::ProgressBar: {
            auto* bar = new ProgressBar(container);
            bar->setCaption(caption);
            control = bar;
            break;
        }
    }
    control->setObjectName(QString::fromLatin1(place.name));
    control->setGeometry(twipRect(place.left, place.top, place.width, place.height));
    return control;
}

void Form1::buildControls() {
    for (const ControlPlace& place : kControls) makeControl(place);
    auto bind = [this](auto*& member, const char* name) {
        member = findChild<std::remove_reference_t<decltype(member)>>(QString::fromLatin1(name));
        Q_ASSERT(member != nullptr);
    };
    bind(PushButton3, "PushButton3");
    bind(ListView1, "ListView1");
    bind(PushButton5, "PushButton5");
    bind(PushButton6, "PushButton6");
    bind(PushButton7, "PushButton7");
    bind(PushButton8, "PushButton8");
    bind(PushButton9, "PushButton9");
    bind(PushButton10, "PushButton10");
    bind(Frame3, "Frame3");
    bind(Option1, "Option1");
    bind(Option2, "Option2");
    bind(PushButton4, "PushButton4");
    bind(Frame4, "Frame4");
    bind(Text2, "Text2");
    bind(PushButton1, "PushButton1");
    bind(PushButton11, "PushButton11");
    bind(ProgressBar1, "ProgressBar1");
    inputList = new InputListModel(this);
    ListView1->setInputList(inputList);
    Option1->setChecked(true);

    const QFont buttonFont = windowFont(11.25);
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

    setUpKeyboardAndNames();
    ListView1->setFocus();
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centred on the first show only; later ones leave the window where the user moved it.
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            // The frame is used, not the client area, because move() places the top left corner of
            // the frame.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    ListView1->setFocus();
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The desktop's theme changed while the program runs: the skin takes its new colours. The
    // window hears of it as a change of its own palette, as it does of the skin's own changes,
    // which leave the application's palette as it was.
    if (event->type() == QEvent::PaletteChange && SkinFramework1.applied() &&
        QApplication::palette() != skinnedPalette_) {
        paintSkinColours();
        SkinFramework1.ApplyWindow(this);
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    // Accepted first, since Form_Unload may end the process and never return.
    event->accept();
    Form_Unload();
}

void Form1::Form_Unload() {
    // Off the screen at once, though a running tool may take a moment to end.
    hide();
    abandonJoinOnUnload();
    endInputFacts();
    // The program's end skips the exit handlers, so whatever private folder is left goes now.
    Join::RemoveAllWorkFolders();
    if (services_.endProgram) services_.endProgram();
}

}  // namespace vantorel
