#include "gui/controls/theme_icon.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <memory>

// The resources live in the GUI library; a static link needs them registered by hand.
static void RegisterResources() {
    static const bool once = [] {
        Q_INIT_RESOURCE(animotra);
        return true;
    }();
    (void)once;
}

namespace animotra::gui {
namespace {

// The dark ink our drawings share with the light theme: on a dark palette it becomes the
// palette's text colour, the way the theme's own dark variant draws its icons.
constexpr const char* kInks[] = {"#232629", "#31363b"};

QByteArray Recoloured(const QByteArray& svg, const QColor& ink) {
    QByteArray out = svg;
    const QByteArray name = ink.name(QColor::HexRgb).toLatin1();
    for (const char* dark : kInks) out.replace(dark, name);
    return out;
}

// Draws one of our SVGs at whatever size and device resolution is asked, in the colours of the
// application's palette at the time of drawing.
class CPaletteSvgEngine : public QIconEngine {
public:
    explicit CPaletteSvgEngine(QByteArray svg) : m_svg(std::move(svg)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(
            rect, pixmap(rect.size() * painter->device()->devicePixelRatioF(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            Renderer().render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        QPixmap pm = QPixmap::fromImage(image);
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            // The style makes the disabled and selected looks, as for any other icon.
            if (QStyle* style = QApplication::style()) {
                QStyleOption opt;
                opt.palette = QGuiApplication::palette();
                pm = style->generatedIconPixmap(mode, pm, &opt);
            }
        }
        return pm;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new CPaletteSvgEngine(m_svg); }
    QString key() const override { return QStringLiteral("CPaletteSvgEngine"); }

private:
    QSvgRenderer& Renderer() {
        const QColor ink = IconInk();
        if (!m_renderer || ink != m_ink) {
            m_ink = ink;
            m_renderer =
                std::make_unique<QSvgRenderer>(ink.isValid() ? Recoloured(m_svg, ink) : m_svg);
        }
        return *m_renderer;
    }
    QByteArray m_svg;
    QColor m_ink;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

// The theme this program chose (when the desktop named none) follows the palette.
bool g_ourTheme = false;

void ChooseThemeForPalette() {
    if (!g_ourTheme) return;
    const QString name = IsDarkPalette(QGuiApplication::palette()) ? QStringLiteral("breeze-dark")
                                                                   : QStringLiteral("breeze");
    if (QIcon::themeName() != name) QIcon::setThemeName(name);
}

class CPaletteWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() &&
            event->type() == QEvent::ApplicationPaletteChange)
            ChooseThemeForPalette();
        return false;
    }
};

}  // namespace

void RegisterGuiResources() {
    RegisterResources();
}

bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor IconInk() {
    const QPalette palette = QGuiApplication::palette();
    return IsDarkPalette(palette) ? palette.color(QPalette::WindowText) : QColor();
}

QIcon ResourceIcon(const QString& path) {
    RegisterResources();
    if (!QFile::exists(path)) return QIcon();
    if (!path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) return QIcon(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QIcon();
    return QIcon(new CPaletteSvgEngine(file.readAll()));
}

void EnsureIconTheme() {
    static bool done = false;
    if (done) return;
    done = true;
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        g_ourTheme = true;
        ChooseThemeForPalette();
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(new CPaletteWatcher(app));
    }
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

QIcon ThemeIcon(const char* name, const char* fallback) {
    EnsureIconTheme();
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull()) return icon;
    return fallback ? ResourceIcon(QString::fromLatin1(fallback)) : QIcon();
}

}  // namespace animotra::gui
