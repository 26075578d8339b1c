/*
 * Builds the settings dialog, which runs from construction to a copy back into the stored
 * settings. The constructor builds eight tab pages, each storing its widgets in members, and then
 * calls fill() to load the TSettings snapshot and the environment into them. Values() reads the
 * widgets back over a copy of that snapshot. accept() validates the result and, on a problem,
 * switches to the named tab and focuses the widget whose object name matches. ShowSettingsDialog
 * runs the dialog modally and, on OK, ApplySettingsDialog copies the values back and repaints the
 * notes behind a progress dialog.
 */
#include "uConfig.h"

#include "uColors.h"
#include "uHelpers.h"
#include "uLang.h"
#include "uPictures.h"
#include "uPreview.h"
#include "uScreenKeyboard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace tavlo {

namespace {

// Every caption of this dialog comes from the "Config" text section by number, so the shown text
// follows the loaded language.
QString cfg(int key) {
    return LangText("Config", key);
}

// Sets the object name and accessible name and hands back the same pointer, so a widget can be
// made and named in one expression. Object names carry weight: accept() looks up the field named
// by a validation problem with findChild, so renaming a widget breaks that focus jump.
template <class W>
W* named(W* w, const char* name, const QString& accessible) {
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(accessible);
    return w;
}

// The label's accessible name is its own text. A buddy moves focus to the field when the label's
// mnemonic is used. Labels that describe a whole group of widgets, or free notes, pass nullptr.
QLabel* label(const QString& text, QWidget* buddy, const char* name) {
    auto* l = named(new QLabel(text), name, text);
    if (buddy) l->setBuddy(buddy);
    return l;
}

QGroupBox* group(const QString& title, const char* name) {
    return named(new QGroupBox(title), name, title);
}

// The fixed width of 32 keeps the "..." button small, so the line edit beside it takes the spare
// width in row().
QPushButton* browseButton(const char* name, const QString& accessible) {
    auto* b = named(new QPushButton(QStringLiteral("..")), name, accessible);
    b->setToolTip(accessible);
    b->setFixedWidth(32);
    return b;
}

QPushButton* clearButton(const char* name, const QString& accessible) {
    auto* b = named(new QPushButton, name, accessible);
    b->setIcon(QApplication::style()->standardIcon(QStyle::SP_LineEditClearButton));
    b->setToolTip(accessible);
    b->setFixedWidth(32);
    return b;
}

// Only the first widget gets stretch 1, so in {edit, browse, clear} the edit absorbs all spare
// width. Zero margins keep the row aligned with plain fields in a QFormLayout. The widget has no
// parent until the layout it is added to takes it.
QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    for (QWidget* x : widgets) {
        l->addWidget(x, first ? 1 : 0);
        first = false;
    }
    return w;
}

// The border rectangle is shrunk by one pixel on the right and bottom. A one-pixel pen outline of
// a W×H rect covers W+1×H+1 pixels, so on the 24×14 pixmap this keeps the whole frame inside.
QIcon colorSwatch(const QColor& c) {
    QPixmap pm(24, 14);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

// A small note with the logo's corner marked: the nine positions read at a glance.
QIcon logoPositionIcon(int pos) {
    QPixmap pm(30, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x50, 0x58, 0x66));
    p.setBrush(Qt::white);
    p.drawRect(0, 0, 29, 19);
    const int col = (pos - 1) % 3, line = (pos - 1) / 3;
    p.fillRect(3 + col * 9, 3 + line * 5, 6, 4, QColor(0x2f, 0x6f, 0xd6));
    return QIcon(pm);
}

// The range 0..255 covers the full alpha scale, and a page step of 16 moves one sixteenth of it.
QSlider* opacitySlider(const char* name, const QString& accessible) {
    auto* s = named(new QSlider(Qt::Horizontal), name, accessible);
    s->setRange(0, 255);
    s->setPageStep(16);
    return s;
}

// The Windows 6.x volume bars run 0..100.
QSlider* volumeSlider(const char* name, const QString& accessible) {
    auto* s = named(new QSlider(Qt::Horizontal), name, accessible);
    s->setRange(0, 100);
    s->setPageStep(10);
    return s;
}

// The index matches the note colour number, NoteColorOf(i) and the combo item index. These English
// names are stored as item data, while the shown text is the localised one.
const char* const kColorNames[16] = {"Black", "Maroon",  "Green",  "Olive", "Navy", "Purple",
                                     "Teal",  "Gray",    "Silver", "Red",   "Lime", "Yellow",
                                     "Blue",  "Fuchsia", "Aqua",   "White"};

} // namespace

// Only the monitor count, the primary screen size, the profiles folder and the version are set.
// Device lists, volume callbacks and VideoInputs keep the values of a default-constructed
// TConfigEnvironment. Without a primary screen, CanvasSize keeps its default too.
TConfigEnvironment DesktopConfigEnvironment() {
    TConfigEnvironment env;
    env.MonitorCount = static_cast<int>(QGuiApplication::screens().size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        env.CanvasSize = screen->geometry().size();
    env.ProfilesFolder = ProgramDataFolder();
    env.Version = QCoreApplication::applicationVersion();
    return env;
}

// The order matters. The build functions assign every widget member, fill() writes to all of them,
// and so fill() must come last or it would dereference unset pointers.
TfrmConfig::TfrmConfig(const TSettings& settings, const TConfigEnvironment& env, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_env(env) {
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(cfg(300));
    setAccessibleName(windowTitle());
    ApplyLanguageFont(this);

    pc = named(new QTabWidget(this), "pc", windowTitle());
    tsFolder = buildFolderPage();
    tsPen = buildPenPage();
    tsNote = buildNotePage();
    tsDual = buildDualPage();
    tsRecord = buildRecordPage();
    tsVolume = buildVolumePage();
    tsOption = buildOptionPage();
    tsAbout = buildAboutPage();
    // The order of this array is the tab order shown to the user. Each page's accessible name is
    // then replaced by its tab caption.
    const std::pair<QWidget*, QString> pages[] = {
        {tsFolder, cfg(301)}, {tsPen, cfg(342)},    {tsNote, cfg(312)},   {tsDual, cfg(315)},
        {tsRecord, cfg(319)}, {tsVolume, cfg(324)}, {tsOption, cfg(332)}, {tsAbout, cfg(323)}};
    for (const auto& [page, caption] : pages) {
        page->setAccessibleName(caption);
        pc->addTab(page, caption);
    }

    btnKeyboard =
        named(new QPushButton(LangText("Menu", 8062)), "btnKeyboard", LangText("Menu", 8062));
    btnKeyboard->setIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    btnOk = named(new QPushButton(LangText("Common", 1)), "btnOk", LangText("Common", 1));
    btnCancel = named(new QPushButton(LangText("Common", 2)), "btnCancel", LangText("Common", 2));
    // OK is the default button, so Enter goes through the overridden accept() with its validation,
    // not straight to QDialog::accept.
    btnOk->setDefault(true);
    connect(btnKeyboard, &QPushButton::clicked, this, &TfrmConfig::startKeyboard);
    connect(btnOk, &QPushButton::clicked, this, &TfrmConfig::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmConfig::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnKeyboard);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pc);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    fill();
}

QWidget* TfrmConfig::buildFolderPage() {
    auto* page = named(new QWidget, "tsFolder", cfg(301));
    auto* g = group(cfg(302), "gbDocFolder");
    edtDocFolder = named(new QLineEdit, "edtDocFolder", cfg(302));
    btnDocFolder = browseButton("btnDocFolder", QStringLiteral("Select Directory"));
    // The folder dialog opens at whatever folder the edit currently holds.
    connect(btnDocFolder, &QPushButton::clicked, this, [this] { chooseFolder(edtDocFolder); });
    auto* form = new QFormLayout(g);
    form->addRow(label(cfg(303), edtDocFolder, "lblDocFolder"), row({edtDocFolder, btnDocFolder}));
    auto* l = new QVBoxLayout(page);
    l->addWidget(g);
    l->addStretch(1);
    return page;
}

QWidget* TfrmConfig::buildPenPage() {
    auto* page = named(new QWidget, "tsPen", cfg(342));
    auto* g = group(cfg(343), "gbPenWidth");
    auto* form = new QFormLayout(g);
    const char* const spinNames[4] = {"udFPenWidth1", "udFPenWidth2", "udFPenWidth3",
                                      "udFPenWidth4"};
    const char* const labelNames[4] = {"lblFPenWidth1", "lblFPenWidth2", "lblFPenWidth3",
                                       "lblFPenWidth4"};
    // Each spin box gets its own object name and label, keyed 344+k, so a validation problem can
    // name a single width field.
    for (int k = 0; k < 4; ++k) {
        auto* spin = named(new QSpinBox, spinNames[k], cfg(344 + k));
        spin->setRange(1, 10);
        // The number is chosen with the arrows only, as on the toolbar's width steps.
        if (auto* edit = spin->findChild<QLineEdit*>()) edit->setReadOnly(true);
        // The fixed width keeps all four spins the same size, whatever their labels' lengths.
        spin->setFixedWidth(72);
        udFPenWidth[k] = spin;
        form->addRow(label(cfg(344 + k), spin, labelNames[k]), spin);
    }
    auto* l = new QVBoxLayout(page);
    l->addWidget(g);
    l->addStretch(1);
    return page;
}

QWidget* TfrmConfig::buildNotePage() {
    auto* page = named(new QWidget, "tsNote", cfg(312));

    auto* gColor = group(cfg(313), "gbNoteColor");
    cbNoteColor = named(new QComboBox, "cbNoteColor", cfg(314));
    // Item i stands for colour number i, so a stored NoteColor is used directly as the combo
    // index. Its shown text is Hint 905+i.
    for (int i = 0; i < 16; ++i)
        cbNoteColor->addItem(colorSwatch(NoteColorOf(i)), LangText("Hint", 905 + i),
                             QString::fromLatin1(kColorNames[i]));
    auto* colorForm = new QFormLayout(gColor);
    colorForm->addRow(label(cfg(314), cbNoteColor, "lblNoteColor"), cbNoteColor);

    auto* gBG = group(cfg(350), "gbBackground");
    edtBGFile = named(new QLineEdit, "edtBGFile", cfg(350));
    btnBGFile = browseButton("btnBGFile", cfg(350));
    btnBGClear = clearButton("btnBGClear", cfg(350) + QStringLiteral(": Clear"));
    tbBGTrans = opacitySlider("tbBGTrans", cfg(351));
    lblBGTransValue = named(new QLabel, "lblBGTransValue", cfg(351));
    lblBGTransValue->setMinimumWidth(32);
    connect(btnBGFile, &QPushButton::clicked, this, [this] { choosePicture(edtBGFile, cfg(350)); });
    // Clearing leaves the path empty, which is what Values() then stores as BGFile.
    connect(btnBGClear, &QPushButton::clicked, edtBGFile, &QLineEdit::clear);
    // The label follows the slider as it moves. fill() still sets it once by hand, because
    // setValue emits valueChanged only when the value actually changes.
    connect(tbBGTrans, &QSlider::valueChanged, lblBGTransValue,
            [this](int v) { lblBGTransValue->setNum(v); });
    auto* bgForm = new QFormLayout(gBG);
    bgForm->addRow(row({edtBGFile, btnBGFile, btnBGClear}));
    bgForm->addRow(label(cfg(351), tbBGTrans, "lblBGTrans"), row({tbBGTrans, lblBGTransValue}));

    auto* gLogo = group(cfg(352), "gbLogo");
    edtLogoFile = named(new QLineEdit, "edtLogoFile", cfg(352));
    btnLogoFile = browseButton("btnLogoFile", cfg(352));
    btnLogoClear = clearButton("btnLogoClear", cfg(352) + QStringLiteral(": Clear"));
    connect(btnLogoFile, &QPushButton::clicked, this,
            [this] { choosePicture(edtLogoFile, cfg(352)); });
    connect(btnLogoClear, &QPushButton::clicked, edtLogoFile, &QLineEdit::clear);
    auto* posGrid = new QWidget;
    posGrid->setObjectName(QStringLiteral("pnlLogoPos"));
    posGrid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(posGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // The exclusive group gives each button the id of its position 1..9. checkedId() therefore
    // yields LogoPos directly, or -1 while nothing is checked.
    grpLogoPos = new QButtonGroup(this);
    grpLogoPos->setObjectName(QStringLiteral("grpLogoPos"));
    grpLogoPos->setExclusive(true);
    // The grid placement mirrors logoPositionIcon. For example, i = 5 gets id 6 in row 1, column
    // 2, the middle right.
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "btnLogoPos" + QByteArray::number(i + 1);
        auto* b = named(new QToolButton, name.constData(),
                        cfg(353) + QLatin1Char(' ') + QString::number(i + 1));
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setIcon(logoPositionIcon(i + 1));
        b->setIconSize(QSize(30, 20));
        b->setToolTip(b->accessibleName());
        grpLogoPos->addButton(b, i + 1);
        grid->addWidget(b, i / 3, i % 3);
        btnLogoPos[i] = b;
    }
    tbLogoTrans = opacitySlider("tbLogoTrans", cfg(354));
    lblLogoTransValue = named(new QLabel, "lblLogoTransValue", cfg(354));
    lblLogoTransValue->setMinimumWidth(32);
    connect(tbLogoTrans, &QSlider::valueChanged, lblLogoTransValue,
            [this](int v) { lblLogoTransValue->setNum(v); });
    btnPreview = named(new QPushButton(LangText("NotePreview", 1600)), "btnPreview",
                       LangText("NotePreview", 1600));
    // The preview shows the current, unsaved values, because showPreview builds them with
    // Values().
    connect(btnPreview, &QPushButton::clicked, this, &TfrmConfig::showPreview);
    auto* logoForm = new QFormLayout(gLogo);
    logoForm->addRow(row({edtLogoFile, btnLogoFile, btnLogoClear}));
    // The fixed-size grid sits in a row with a trailing stretch, so it stays at its natural size
    // against the left edge.
    auto* posRow = new QWidget;
    auto* posRowLayout = new QHBoxLayout(posRow);
    posRowLayout->setContentsMargins(0, 0, 0, 0);
    posRowLayout->addWidget(posGrid);
    posRowLayout->addStretch(1);
    logoForm->addRow(label(cfg(353), nullptr, "lblLogoPos"), posRow);
    logoForm->addRow(label(cfg(354), tbLogoTrans, "lblLogoTrans"),
                     row({tbLogoTrans, lblLogoTransValue, btnPreview}));

    auto* l = new QVBoxLayout(page);
    l->addWidget(gColor);
    l->addWidget(gBG);
    l->addWidget(gLogo);
    l->addStretch(1);
    return page;
}

QWidget* TfrmConfig::buildDualPage() {
    auto* page = named(new QWidget, "tsDual", cfg(315));
    auto* g = group(cfg(316), "gbDual");
    chkUseDual = named(new QCheckBox(cfg(317)), "chkUseDual", cfg(317));
    auto* note = label(cfg(318), nullptr, "lblDualNote");
    note->setWordWrap(true);
    auto* gl = new QVBoxLayout(g);
    gl->addWidget(chkUseDual);
    gl->addWidget(note);
    auto* l = new QVBoxLayout(page);
    l->addWidget(g);
    l->addStretch(1);
    return page;
}

QWidget* TfrmConfig::buildRecordPage() {
    auto* page = named(new QWidget, "tsRecord", cfg(319));
    auto* g = group(cfg(320), "gbRecord");
    cbContentsType = named(new QComboBox, "cbContentsType", cfg(355));
    // Keys 356..359 become indices 0..3. fill() clamps a stored ContentsType to this range, using
    // 3 otherwise.
    for (int key = 356; key <= 359; ++key)
        cbContentsType->addItem(cfg(key));
    cbVideoDevice = named(new QComboBox, "cbVideoDevice", cfg(360));
    cbInputType = named(new QComboBox, "cbInputType", cfg(361));
    cbVideoProfile = named(new QComboBox, "cbVideoProfile", cfg(362));
    cbAudioDevice = named(new QComboBox, "cbAudioDevice", cfg(363));
    cbAudioProfile = named(new QComboBox, "cbAudioProfile", cfg(364));
    cbVideoPos = named(new QComboBox, "cbVideoPos", cfg(365));
    // Keys 366..369 give the four VideoPos indices 0..3, clamped the same way in fill().
    for (int key = 366; key <= 369; ++key)
        cbVideoPos->addItem(cfg(key));
    edtRecFolder = named(new QLineEdit, "edtRecFolder", cfg(321));
    btnRecFolder = browseButton("btnRecFolder", QStringLiteral("Select Directory"));
    lblNoVideo =
        named(new QLabel(LangText("Messages", 142)), "lblNoVideo", LangText("Messages", 142));
    lblNoAudio =
        named(new QLabel(LangText("Messages", 141)), "lblNoAudio", LangText("Messages", 141));
    // These notes stay hidden unless fill() finds no devices of their kind.
    for (QLabel* note : {lblNoVideo, lblNoAudio})
        note->setStyleSheet(QStringLiteral("color: #5b6472;"));
    chkRecord = named(new QCheckBox(cfg(322)), "chkRecord", cfg(322));
    chkConfirmRec = named(new QCheckBox(cfg(331)), "chkConfirmRec", cfg(331));
    connect(btnRecFolder, &QPushButton::clicked, this, [this] { chooseFolder(edtRecFolder); });
    // A new camera choice rebuilds the input list for that device. The first addItems in fill()
    // also fires this, moving the index from -1 to 0.
    connect(cbVideoDevice, &QComboBox::currentIndexChanged, this,
            [this](int device) { fillInputs(device); });

    auto* form = new QFormLayout(g);
    form->addRow(label(cfg(355), cbContentsType, "lblContentsType"), cbContentsType);
    form->addRow(label(cfg(360), cbVideoDevice, "lblVideoDevice"), cbVideoDevice);
    // An empty label slot puts the note under its combo box in the field column.
    form->addRow(QString(), lblNoVideo);
    form->addRow(label(cfg(361), cbInputType, "lblInputType"), cbInputType);
    form->addRow(label(cfg(362), cbVideoProfile, "lblVideoProfile"), cbVideoProfile);
    form->addRow(label(cfg(363), cbAudioDevice, "lblAudioDevice"), cbAudioDevice);
    form->addRow(QString(), lblNoAudio);
    form->addRow(label(cfg(364), cbAudioProfile, "lblAudioProfile"), cbAudioProfile);
    form->addRow(label(cfg(365), cbVideoPos, "lblVideoPos"), cbVideoPos);
    form->addRow(label(cfg(321), edtRecFolder, "lblRecFolder"), row({edtRecFolder, btnRecFolder}));
    form->addRow(chkRecord);
    form->addRow(chkConfirmRec);
    auto* l = new QVBoxLayout(page);
    l->addWidget(g);
    l->addStretch(1);
    return page;
}

QWidget* TfrmConfig::buildVolumePage() {
    auto* page = named(new QWidget, "tsVolume", cfg(324));
    auto* g = group(cfg(325), "gbVolume");
    tbSound = volumeSlider("tbSound", cfg(326));
    tbMic = volumeSlider("tbMic", cfg(327));
    lblSoundError =
        named(new QLabel(LangText("Messages", 147)), "lblSoundError", LangText("Messages", 147));
    lblMicError =
        named(new QLabel(LangText("Messages", 148)), "lblMicError", LangText("Messages", 148));
    // The red error labels are shown by fill() only when a volume cannot be read.
    for (QLabel* e : {lblSoundError, lblMicError}) {
        e->setWordWrap(true);
        e->setStyleSheet(QStringLiteral("color: #a4262c;"));
    }
    auto* form = new QFormLayout(g);
    form->addRow(label(cfg(326), tbSound, "lblSound"), tbSound);
    form->addRow(QString(), lblSoundError);
    form->addRow(label(cfg(327), tbMic, "lblMic"), tbMic);
    form->addRow(QString(), lblMicError);
    auto* l = new QVBoxLayout(page);
    l->addWidget(g);
    l->addStretch(1);
    return page;
}

QWidget* TfrmConfig::buildOptionPage() {
    auto* page = named(new QWidget, "tsOption", cfg(332));
    auto* gEraser = group(cfg(333), "gbEraser");
    chkConfirmEraser = named(new QCheckBox(cfg(334)), "chkConfirmEraser", cfg(334));
    (new QVBoxLayout(gEraser))->addWidget(chkConfirmEraser);

    auto* gPos = group(cfg(335), "gbToolPos");
    rbTop = named(new QRadioButton(cfg(336)), "rbTop", cfg(336));
    rbBottom = named(new QRadioButton(cfg(337)), "rbBottom", cfg(337));
    rbLeft = named(new QRadioButton(cfg(338)), "rbLeft", cfg(338));
    rbRight = named(new QRadioButton(cfg(339)), "rbRight", cfg(339));
    rbFloating = named(new QRadioButton(cfg(340)), "rbFloating", cfg(340));
    chkToolPos = named(new QCheckBox(cfg(341)), "chkToolPos", cfg(341));
    auto* posLayout = new QGridLayout(gPos);
    posLayout->addWidget(rbTop, 0, 0);
    posLayout->addWidget(rbBottom, 0, 1);
    posLayout->addWidget(rbLeft, 1, 0);
    posLayout->addWidget(rbRight, 1, 1);
    posLayout->addWidget(rbFloating, 2, 0);
    posLayout->addWidget(chkToolPos, 3, 0, 1, 2);
    // While remembering the toolbar position is on, the fixed position radios cannot be chosen.
    // fill() sets the same state itself, because setChecked fires toggled only on a change.
    connect(chkToolPos, &QCheckBox::toggled, this, [this](bool on) {
        for (QRadioButton* rb : {rbTop, rbBottom, rbRight, rbLeft, rbFloating})
            rb->setEnabled(!on);
    });

    auto* gImport = group(cfg(373), "gbImportMsg");
    chkShowImportMsg = named(new QCheckBox(cfg(374)), "chkShowImportMsg", cfg(374));
    (new QVBoxLayout(gImport))->addWidget(chkShowImportMsg);

    auto* l = new QVBoxLayout(page);
    l->addWidget(gEraser);
    l->addWidget(gPos);
    l->addWidget(gImport);
    l->addStretch(1);
    return page;
}

QWidget* TfrmConfig::buildAboutPage() {
    auto* page = named(new QWidget, "tsAbout", cfg(323));
    // An empty version in the environment falls back to the application's own version.
    const QString version =
        m_env.Version.isEmpty() ? QCoreApplication::applicationVersion() : m_env.Version;
    lblVersion = new QLabel(QStringLiteral("Version: ") + version);
    named(lblVersion, "lblVersion", lblVersion->text());
    lblVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* logo = named(new QLabel, "imgLogo", QStringLiteral("Tavlo"));
    logo->setPixmap(QPixmap::fromImage(LoadPicture(QStringLiteral("Logo"))));
    auto* l = new QVBoxLayout(page);
    l->addWidget(logo);
    l->addWidget(lblVersion);
    l->addStretch(1);
    return page;
}

// Dialog numbers are 0 top, 1 bottom, 2 right and 3 left, and any other number means floating.
// This order must agree with InitialDialogNumber and ToolbarPositionOfDialogNumber, and it differs
// from the grid layout's left/right order.
QRadioButton* TfrmConfig::radioOfNumber(int number) const {
    switch (number) {
    case 0:
        return rbTop;
    case 1:
        return rbBottom;
    case 2:
        return rbRight;
    case 3:
        return rbLeft;
    default:
        return rbFloating;
    }
}

// fill() runs once, from the constructor. It appends items to the combo boxes, so a second call
// would duplicate them.
void TfrmConfig::fill() {
    const TSettings& s = m_settings;
    edtDocFolder->setText(s.DocFolder);
    for (int k = 0; k < 4; ++k)
        udFPenWidth[k]->setValue(s.PresetPenWidth[k]);

    // An out-of-range colour leaves no item selected. Values() then keeps the stored number rather
    // than writing -1.
    cbNoteColor->setCurrentIndex(s.NoteColor >= 0 && s.NoteColor < 16 ? s.NoteColor : -1);
    edtBGFile->setText(s.BGFile);
    tbBGTrans->setValue(s.BGTrans);
    lblBGTransValue->setNum(tbBGTrans->value());
    edtLogoFile->setText(s.LogoFile);
    // A stored position without its button presses the bottom-right one.
    const int logoPos = s.LogoPos >= 1 && s.LogoPos <= 9 ? s.LogoPos : 9;
    btnLogoPos[logoPos - 1]->setChecked(true);
    tbLogoTrans->setValue(s.LogoTrans);
    lblLogoTransValue->setNum(tbLogoTrans->value());

    chkUseDual->setChecked(s.UseDual);
    // With one monitor the box is greyed out but keeps and writes back its stored state.
    chkUseDual->setEnabled(m_env.MonitorCount > 1);

    cbContentsType->setCurrentIndex(s.ContentsType >= 0 && s.ContentsType <= 3 ? s.ContentsType
                                                                               : 3);
    const bool video = !m_env.VideoDevices.isEmpty();
    cbVideoDevice->addItems(m_env.VideoDevices);
    // A stored device number at or past the list length leaves no selection, and Values() keeps
    // the stored number.
    cbVideoDevice->setCurrentIndex(s.VideoDevice < cbVideoDevice->count() ? s.VideoDevice : -1);
    // This explicit call covers the empty device list, where the index stays -1 and no change
    // signal fires to fill the inputs.
    fillInputs(cbVideoDevice->currentIndex());
    // With no profiles folder, ListProfiles gets an empty path instead of a "/Video Profiles" path
    // at the root.
    const QStringList videoProfiles = ListProfiles(
        m_env.ProfilesFolder.isEmpty() ? QString() : m_env.ProfilesFolder + "/Video Profiles");
    cbVideoProfile->addItems(videoProfiles);
    cbVideoProfile->setCurrentIndex(ProfileIndex(videoProfiles, s.VideoProfile));
    cbVideoPos->setCurrentIndex(s.VideoPos >= 0 && s.VideoPos <= 3 ? s.VideoPos : 3);
    // cbInputType may already be disabled by fillInputs. This loop only adds the no-device case,
    // and it never enables anything.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbVideoDevice, cbInputType, cbVideoProfile, cbVideoPos})
        if (!video) w->setEnabled(false);

    const bool audio = !m_env.AudioDevices.isEmpty();
    cbAudioDevice->addItems(m_env.AudioDevices);
    cbAudioDevice->setCurrentIndex(s.AudioDevice < cbAudioDevice->count() ? s.AudioDevice : -1);
    const QStringList audioProfiles = ListProfiles(
        m_env.ProfilesFolder.isEmpty() ? QString() : m_env.ProfilesFolder + "/Audio Profiles");
    cbAudioProfile->addItems(audioProfiles);
    cbAudioProfile->setCurrentIndex(ProfileIndex(audioProfiles, s.AudioProfile));
    cbAudioDevice->setEnabled(audio);
    cbAudioProfile->setEnabled(audio);
    // Disabled boxes say why.
    lblNoVideo->setVisible(!video);
    lblNoAudio->setVisible(!audio);

    edtRecFolder->setText(s.RecordFolder);
    // While a screen recording runs, the recording folder cannot be changed.
    edtRecFolder->setEnabled(m_env.RecordState != TRecordState::ScreenRecording);
    btnRecFolder->setEnabled(m_env.RecordState != TRecordState::ScreenRecording);
    chkRecord->setChecked(s.Nameing);
    chkConfirmRec->setChecked(s.ConfirmRecord);

    auto volume = [](QSlider* bar, QLabel* error, const std::function<std::optional<int>()>& read,
                     const std::function<void(int)>& write) {
        const std::optional<int> v = read ? read() : std::nullopt;
        bar->setEnabled(v.has_value());
        error->setVisible(!v.has_value());
        if (!v) return;
        // The bar takes its value before the write callback is connected, so loading the current
        // volume is not written straight back.
        bar->setValue(*v);
        // The system volume follows the bar as it moves; Cancel does not take it back.
        if (write) QObject::connect(bar, &QSlider::valueChanged, bar, write);
    };
    volume(tbSound, lblSoundError, m_env.ReadSoundVolume, m_env.WriteSoundVolume);
    volume(tbMic, lblMicError, m_env.ReadMicVolume, m_env.WriteMicVolume);

    chkConfirmEraser->setChecked(s.ConfirmEraser);
    // InitialDialogNumber picks the radio from the settings and the toolbar's current position.
    // radioOfNumber maps an unknown number to floating, so some radio is always checked.
    radioOfNumber(InitialDialogNumber(s, m_env.ToolbarPosition))->setChecked(true);
    chkToolPos->setChecked(s.RememberToolPos);
    for (QRadioButton* rb : {rbTop, rbBottom, rbRight, rbLeft, rbFloating})
        rb->setEnabled(!s.RememberToolPos);
    chkShowImportMsg->setChecked(s.ShowImportMsg);
}

// An index below 0 or a missing VideoInputs callback gives an empty list. The stored InputType is
// used only when it fits the list, and 0 is used otherwise. For example, stored 2 with two inputs
// selects 0.
void TfrmConfig::fillInputs(int device) {
    cbInputType->clear();
    const QStringList inputs =
        device >= 0 && m_env.VideoInputs ? m_env.VideoInputs(device) : QStringList();
    cbInputType->addItems(inputs);
    if (!inputs.isEmpty())
        cbInputType->setCurrentIndex(
            m_settings.InputType >= 0 && m_settings.InputType < inputs.size() ? m_settings.InputType
                                                                              : 0);
    // The box is enabled only when there are inputs and the environment has video devices at all.
    cbInputType->setEnabled(!inputs.isEmpty() && !m_env.VideoDevices.isEmpty());
}

// Starting from the snapshot keeps every setting that has no widget here unchanged. The toolbar
// position is not part of it; ChosenToolbarPosition() reports that.
TSettings TfrmConfig::Values() const {
    TSettings v = m_settings;
    v.DocFolder = edtDocFolder->text();
    for (int k = 0; k < 4; ++k)
        v.PresetPenWidth[k] = udFPenWidth[k]->value();
    // -1 means nothing was selectable, so the stored colour stays.
    if (cbNoteColor->currentIndex() >= 0) v.NoteColor = cbNoteColor->currentIndex();
    v.BGFile = edtBGFile->text();
    v.BGTrans = tbBGTrans->value();
    v.LogoFile = edtLogoFile->text();
    // checkedId() is -1 with no button checked, and then the stored position stays.
    if (grpLogoPos->checkedId() >= 1) v.LogoPos = grpLogoPos->checkedId();
    v.LogoTrans = tbLogoTrans->value();
    v.UseDual = chkUseDual->isChecked();
    // ContentsType and VideoPos are written as they stand, because fill() always selects one of
    // their four items.
    v.ContentsType = cbContentsType->currentIndex();
    // A device or profile that is not there now (unplugged, removed) keeps its stored choice,
    // so that it comes back when the device does.
    if (cbVideoDevice->currentIndex() >= 0) v.VideoDevice = cbVideoDevice->currentIndex();
    if (cbInputType->currentIndex() >= 0) v.InputType = cbInputType->currentIndex();
    if (cbVideoProfile->currentIndex() >= 0) v.VideoProfile = cbVideoProfile->currentText();
    if (cbAudioDevice->currentIndex() >= 0) v.AudioDevice = cbAudioDevice->currentIndex();
    if (cbAudioProfile->currentIndex() >= 0) v.AudioProfile = cbAudioProfile->currentText();
    v.VideoPos = cbVideoPos->currentIndex();
    v.RecordFolder = edtRecFolder->text();
    v.Nameing = chkRecord->isChecked();
    v.ConfirmRecord = chkConfirmRec->isChecked();
    v.ConfirmEraser = chkConfirmEraser->isChecked();
    v.RememberToolPos = chkToolPos->isChecked();
    v.ShowImportMsg = chkShowImportMsg->isChecked();
    return v;
}

// The first checked radio decides the position. If none is checked, the toolbar keeps the
// environment's current position.
TToolbarPosition TfrmConfig::ChosenToolbarPosition() const {
    for (int number = 0; number < 5; ++number)
        if (radioOfNumber(number)->isChecked()) return ToolbarPositionOfDialogNumber(number);
    return m_env.ToolbarPosition;
}

QWidget* TfrmConfig::Page(TConfigPage page) const {
    switch (page) {
    case TConfigPage::Folder:
        return tsFolder;
    case TConfigPage::Pen:
        return tsPen;
    case TConfigPage::Note:
        return tsNote;
    case TConfigPage::DualMonitor:
        return tsDual;
    case TConfigPage::Record:
        return tsRecord;
    case TConfigPage::Volume:
        return tsVolume;
    case TConfigPage::Option:
        return tsOption;
    case TConfigPage::About:
        return tsAbout;
    }
    // Reached only for a value outside the enumerators. It then shows the first page.
    return tsFolder;
}

void TfrmConfig::message(const QString& text) {
    // The caller's message hook takes precedence. Without it, a warning box parented to this
    // dialog is used.
    if (ShowMessage)
        ShowMessage(text);
    else
        QMessageBox::warning(this, QCoreApplication::applicationName(), text);
}

// CreateDefaultFolders runs on the edited values before validation, so it also runs when
// validation then fails and the dialog stays open.
void TfrmConfig::accept() {
    const TSettings values = Values();
    CreateDefaultFolders(values);
    if (const std::optional<TConfigProblem> problem = ValidateConfig(values)) {
        message(LangText("Messages", problem->MessageKey));
        pc->setCurrentWidget(Page(problem->Page));
        // The problem's Field is matched against object names. If no widget has that name, focus
        // stays where it was, but the tab has still been switched.
        if (auto* field = findChild<QWidget*>(
                QString::fromLatin1(problem->Field.data(), qsizetype(problem->Field.size()))))
            field->setFocus(Qt::OtherFocusReason);
        // Returning without QDialog::accept keeps the dialog open for correction.
        return;
    }
    QDialog::accept();
}

void TfrmConfig::chooseFolder(QLineEdit* edit) {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"), edit->text());
    // Cancelling the dialog returns an empty string and leaves the edit as it was. A chosen folder
    // is stored with the platform's separators.
    if (!folder.isEmpty()) edit->setText(QDir::toNativeSeparators(folder));
}

void TfrmConfig::choosePicture(QLineEdit* edit, const QString& caption) {
    // An empty edit starts browsing in the personal folder, and otherwise in the folder of the
    // current file.
    const QString start =
        edit->text().isEmpty() ? PersonalFolder() : QFileInfo(edit->text()).absolutePath();
    const QString file = QFileDialog::getOpenFileName(
        this, caption, start,
        QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.png *.gif);;All files (*)"));
    if (!file.isEmpty()) edit->setText(QDir::toNativeSeparators(file));
}

void TfrmConfig::showPreview() {
    // The preview is modal and takes the dialog's unsaved values and the canvas size from the
    // environment.
    TfrmPreview preview(Values(), m_env.CanvasSize, this);
    preview.exec();
}

void TfrmConfig::startKeyboard() {
    QString error;
    // A failure to start the on-screen keyboard is reported through message(), using the hook if
    // one is given.
    if (!StartScreenKeyboard(&error)) message(error);
}

// The wait cursor lasts for the whole copy back and repaint. CopyBackConfig writes the dialog's
// values into settings and returns what changed, which the steps below act on.
TConfigChanges ApplySettingsDialog(const TfrmConfig& dialog, TSettings& settings,
                                   TToolbarPosition currentPosition,
                                   const TSettingsDialogHooks& hooks) {
    TWaitCursor hourglass;

    const TConfigChanges changes = CopyBackConfig(
        settings, dialog.Values(), dialog.ChosenToolbarPosition(), currentPosition, hooks.Objects);

    // The note hooks are copied, so adding default progress callbacks never alters the caller's
    // hooks. Only a missing BeginProgress triggers the defaults; a caller's Step or End callbacks
    // are kept as given.
    TNoteRepaintHooks notes = hooks.Notes;
    std::unique_ptr<QProgressDialog> progress;
    if (!notes.BeginProgress) {
        // These lambdas capture the local unique_ptr by reference, so they are only valid while
        // this function runs, which covers the ApplyNoteAppearance call below.
        notes.BeginProgress = [&](const QString& caption, int maximum) {
            progress = std::make_unique<QProgressDialog>();
            progress->setObjectName(QStringLiteral("frmProgress"));
            progress->setWindowTitle(caption);
            progress->setAccessibleName(caption);
            // The dialog has no cancel button and a minimum duration of 0, so it appears at once
            // and the repaint cannot be aborted. It is application modal, so the rest of the
            // program cannot be used meanwhile.
            progress->setCancelButton(nullptr);
            progress->setRange(0, maximum);
            progress->setMinimumDuration(0);
            progress->setWindowModality(Qt::ApplicationModal);
            ApplyLanguageFont(progress.get());
            progress->show();
        };
        notes.StepProgress = [&](int position) {
            if (progress) progress->setValue(position);
            // Processing events without user input lets the bar repaint during a long loop without
            // letting clicks reach the program.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        // Resetting destroys the dialog. If EndProgress is never called, the unique_ptr still
        // destroys it when this function returns.
        notes.EndProgress = [&] { progress.reset(); };
    }
    // Without a NoteCount hook the count passed is 0.
    ApplyNoteAppearance(changes, hooks.NoteCount ? hooks.NoteCount() : 0, notes);

    // The toolbar moves only when the copy back says it should and a hook is there to do it.
    if (changes.MoveToolbar && hooks.SetToolbarPosition)
        hooks.SetToolbarPosition(changes.ToolbarPosition);
    if (hooks.RefreshNoteTools) hooks.RefreshNoteTools();
    return changes;
}

// Before the dialog opens, the zoom is reset, the current note is stored and the palette is taken
// off topmost.
std::optional<TConfigChanges> ShowSettingsDialog(QWidget* parent, TSettings& settings,
                                                 const TConfigEnvironment& env,
                                                 const TSettingsDialogHooks& hooks) {
    if (hooks.ResetZoom) hooks.ResetZoom();
    if (hooks.StoreCurrentNote) hooks.StoreCurrentNote();
    if (hooks.SetPaletteTopmost) hooks.SetPaletteTopmost(false);
    // The guard's destructor puts the palette back on top on every way out, whether through
    // Cancel, after the apply step, or on an exception.
    struct TRaiseAgain {
        const TSettingsDialogHooks& h;
        ~TRaiseAgain() {
            if (h.SetPaletteTopmost) h.SetPaletteTopmost(true);
        }
    } raiseAgain{hooks};

    TfrmConfig dialog(settings, env, parent);
    dialog.ShowMessage = hooks.ShowMessage;
    // Cancel returns nullopt and leaves settings untouched, although volume changes made with the
    // sliders have already taken effect.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ApplySettingsDialog(dialog, settings, env.ToolbarPosition, hooks);
}

} // namespace tavlo
