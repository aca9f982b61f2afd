/*
 * Builds the dialog telling the user that a component must be installed. init takes
 * info.componentList and picks a shown name and description, either from a fixed case or by
 * turning OCR identifiers into translated names and joining the list's first five parts with "/".
 * It then fills the first label with the text for one component, or for a list of more than five,
 * and sets a download link that addonsLink builds. Marker texts are filled by fillMarkers, and
 * each value is escaped for where it is shown.
 */
#include "CDlgComponentFound.h"

#include "ui_DlgComponentFound.h"

#include "ComponentInfo.h"
#include "MakerWebSite.h"
#include "ShownText.h"
#include "UpdaterApp.h"

#include <QDebug>
#include <QPixmap>
#include <QStringList>
#include <QUrl>
#include <initializer_list>
#include <utility>

namespace {

// addonsLink picks the host: a zh-CN package gets the Chinese service host, and a ja-JP language,
// compared without case, then gets the Japanese web host, even in a zh-CN package.
const char kServiceHost[] = "service.orbel-software.example";
const char kChinaServiceHost[] = "service.orbel-software-cn.example";
const char kJapanWebHost[] = "www.orbel-software-jp.example";

// Component-list identifiers of the OCR packs and the names they are shown under.
const struct
{
    // Matched case-sensitively anywhere in the list text by QString::replace, so it also replaces
    // one identifier inside a comma-separated list.
    const char *identifier;
    // Only marked for translation here; init translates it with QObject::tr when used, in the
    // "QObject" context it is registered under.
    const char *display;
} kOcrNames[] = {
    {"OCR_ru_ru", QT_TRANSLATE_NOOP("QObject", "OCR_ru-RU")}, {"OCR_nl_nl", QT_TRANSLATE_NOOP("QObject", "OCR_nl-NL")},
    {"OCR_ko_kr", QT_TRANSLATE_NOOP("QObject", "OCR_ko-KR")}, {"OCR_tr_tr", QT_TRANSLATE_NOOP("QObject", "OCR_tr-TR")},
    {"OCR_zh_cn", QT_TRANSLATE_NOOP("QObject", "OCR_zh-CN")}, {"OCR_efigs", QT_TRANSLATE_NOOP("QObject", "OCR_efigs")},
    {"OCR_pl_pl", QT_TRANSLATE_NOOP("QObject", "OCR_pl-PL")}, {"OCR_pt_pt", QT_TRANSLATE_NOOP("QObject", "OCR_pt-PT")},
    {"OCR_jp_jp", QT_TRANSLATE_NOOP("QObject", "OCR_ja-JP")}, {"OCR_lt_lt", QT_TRANSLATE_NOOP("QObject", "OCR_lt-LT")},
    {"OCR_lv_lv", QT_TRANSLATE_NOOP("QObject", "OCR_lv-LV")}, {"OCR_et_ee", QT_TRANSLATE_NOOP("QObject", "OCR_et-EE")},
    {"OCR_fi_fi", QT_TRANSLATE_NOOP("QObject", "OCR_fi-FI")}, {"OCR_th_th", QT_TRANSLATE_NOOP("QObject", "OCR_th-TH")},
    {"OCR_no_no", QT_TRANSLATE_NOOP("QObject", "OCR_nb-NO")}, {"OCR_da_da", QT_TRANSLATE_NOOP("QObject", "OCR_da-DK")},
    {"OCR_is_is", QT_TRANSLATE_NOOP("QObject", "OCR_is-IS")}, {"OCR_sv_sv", QT_TRANSLATE_NOOP("QObject", "OCR_sv-SE")},
    {"OCR_hy_hy", QT_TRANSLATE_NOOP("QObject", "OCR_hy_hy")}, {"OCR_ro_ro", QT_TRANSLATE_NOOP("QObject", "OCR_ro-RO")},
    {"OCR_sk_sk", QT_TRANSLATE_NOOP("QObject", "OCR_sk-SK")}, {"OCR_cs_cs", QT_TRANSLATE_NOOP("QObject", "OCR_cs-CZ")},
    {"OCR_hu_hu", QT_TRANSLATE_NOOP("QObject", "OCR_hu-HU")}, {"OCR_ar_ar", QT_TRANSLATE_NOOP("QObject", "OCR_ar-AE")},
    {"OCR_iw_iw", QT_TRANSLATE_NOOP("QObject", "OCR_he-IL")}, {"OCR_fo_fo", QT_TRANSLATE_NOOP("QObject", "OCR_fo-FO")},
    {"OCR_el_el", QT_TRANSLATE_NOOP("QObject", "OCR_el-GR")}, {"OCR_eu_eu", QT_TRANSLATE_NOOP("QObject", "OCR_eu-ES")},
    {"OCR_bg_bg", QT_TRANSLATE_NOOP("QObject", "OCR_bg-BG")}, {"OCR_ca_ca", QT_TRANSLATE_NOOP("QObject", "OCR_ca-ES")},
    {"OCR_hr_hr", QT_TRANSLATE_NOOP("QObject", "OCR_hr-HR")}, {"OCR_gl_gl", QT_TRANSLATE_NOOP("QObject", "OCR_gl-ES")},
    {"OCR_mk_mk", QT_TRANSLATE_NOOP("QObject", "OCR_mk-MK")}, {"OCR_mt_mt", QT_TRANSLATE_NOOP("QObject", "OCR_mt-MT")},
    {"OCR_sr_sr", QT_TRANSLATE_NOOP("QObject", "OCR_sr-Cyrl-RS")}, {"OCR_sl_sl", QT_TRANSLATE_NOOP("QObject", "OCR_sl-SI")},
    {"OCR_uk_uk", QT_TRANSLATE_NOOP("QObject", "OCR_uk-UA")},
};

// Replaces each marker in one pass over the text, so that a value which itself
// holds a marker is never taken for one.
QString fillMarkers(const QString &text, std::initializer_list<std::pair<QString, QString>> values)
{
    QString result;
    int i = 0;
    // For example, "The %s (%d)" filled with %s as "a%db" and %d as "7" gives "The a%db (7)": the
    // %d inside the value is copied as it stands.
    while (i < text.size()) {
        bool replaced = false;
        for (const auto &value : values) {
            // At each position the first listed marker that starts there wins, so order matters
            // only when one marker begins another.
            if (text.midRef(i).startsWith(value.first)) {
                result += value.second;
                i += value.first.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result += text.at(i++);
    }
    return result;
}

// Escaped for an attribute in single quotes as well as for text.
QString htmlEscaped(const QString &value)
{
    // toHtmlEscaped leaves the single quote as it is, and an unescaped one would end a
    // single-quoted href early.
    return value.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

} // namespace

CDlgComponentFound::CDlgComponentFound(ComponentInfo &info, QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(new Ui_DlgComponentFound())
{
    ui->setupUi(this);
    ui->label_6->setPixmap(QPixmap(QStringLiteral("://res/zude_32.png")));
    ui->label_6->setFixedSize(32, 32);
    // Called after setupUi, since it writes to the labels that setupUi creates.
    init(info);
}

CDlgComponentFound::~CDlgComponentFound()
{
    delete ui;
}

QString CDlgComponentFound::addonsLink(const ComponentInfo &info)
{
    QString host = QLatin1String(kServiceHost);
    if (UpdaterApp::GetPackageType() == QLatin1String("zh-CN"))
        host = QLatin1String(kChinaServiceHost);
    if (info.language.compare(QLatin1String("ja-JP"), Qt::CaseInsensitive) == 0)
        host = QLatin1String(kJapanWebHost);

    QString link = QStringLiteral("https://") + host + QStringLiteral("/go.php?do=redirect&title=reader4mac_addons");
    link += QStringLiteral("&product=%1&language=%2&version=%3&edition=%4");
    // One arg() call fills all four at once; each value is encoded for the query.
    link = link.arg(percentEncoded(QStringLiteral("Orbel Reader for Mac")), percentEncoded(info.language),
                    percentEncoded(info.readerVersion), percentEncoded(info.edition));
    link += QStringLiteral("&utm_source=client-app&utm_medium=button&utm_campaign=corvidmac");
    const int lastDot = info.readerVersion.lastIndexOf(QLatin1Char('.'));
    // The version without its last dot-separated part is appended directly to the utm_campaign
    // value: a readerVersion of 4.2.1 ends the link with "corvidmac4.2", and a version with no dot
    // is appended whole.
    link += percentEncoded(lastDot < 0 ? info.readerVersion : info.readerVersion.left(lastDot));
    return link;
}

void CDlgComponentFound::init(ComponentInfo &info)
{
    const QString oneText = QObject::tr("The %s component needs to be installed.");
    QString manyText = QObject::tr("The %s%[1](%d%[2] in total) components need to be installed.");
    // The %[1] and %[2] marks are stripped from the translated text before it is filled, so the
    // untranslated one becomes "The %s(%d in total) components need to be installed."
    manyText.remove(QLatin1String("%[1]"));
    manyText.remove(QLatin1String("%[2]"));

    const QString type = info.componentList;
    QString name;
    QString description;
    bool many = false;
    // Compares the whole list text, ignoring case, so it matches only a list made of exactly that
    // one component.
    auto is = [&type](const char *identifier) {
        return type.compare(QLatin1String(identifier), Qt::CaseInsensitive) == 0;
    };

    // "SD" is the spelling dictionary: the spell checker's name and text.
    if (is("SD") || is("Orbel Spell Check Language")) {
        name = QObject::tr("Spell Check");
        description = QObject::tr("This component will help to find any spelling errors and highlight them with "
                                  "squiggly lines. ");
    } else if (is("Firefox Plugin")) {
        name = QObject::tr("Firefox Plugin");
    } else if (is("FileOpen")) {
        description = QObject::tr("This component will allow you to access documents encrypted with the FileOpen "
                                  "software. ");
    } else if (is("Dwg3DPlugins")) {
        description = QObject::tr("This plugin can be used to display the 3D objects. ");
    } else {
        name = type;
        // Replaced in table order: "OCR_fi_fi,OCR_sv_sv" becomes the translations of "OCR_fi-FI"
        // and "OCR_sv-SE", still joined by the comma.
        for (const auto &ocr : kOcrNames)
            name.replace(QLatin1String(ocr.identifier), QObject::tr(ocr.display));
        const QStringList parts = name.split(QLatin1Char(','), Qt::SkipEmptyParts);
        name.clear();
        // At most five parts are joined, with no trailing "/": seven parts a to g give
        // "a/b/c/d/e", and three give "a/b/c". Empty parts were dropped by the split.
        for (int i = 0; i < parts.size() && i < 5; ++i) {
            name += parts.at(i);
            if (i != parts.size() - 1 && i != 4)
                name += QLatin1Char('/');
        }
        name = ShownText::line(name);
        // Only a list of more than five parts uses the many text, which shows the first five names
        // and the full count: seven parts fill %d with 7.
        if (parts.size() > 5) {
            many = true;
            ui->label1->setText(fillMarkers(manyText, {{QStringLiteral("%s"), name},
                                                       {QStringLiteral("%d"), QString::number(parts.size())}}));
        }
    }

    // Tested on the whole list text after the branches above, so an OCR pack anywhere in the list
    // replaces any description set there. The test here comes first, so a list that holds OCR_ and
    // starts with PDF/A gets the OCR text.
    if (type.contains(QLatin1String("OCR_"))) {
        description = QObject::tr("This component will allow you to convert scanned or image-based content into "
                                  "selectable, searchable, and editable text.");
    } else if (type.startsWith(QLatin1String("PDF/A")) || type.startsWith(QLatin1String("pdf/a"))) {
        name = QObject::tr("PDF/AEX");
        description = QObject::tr("This component will allow you to check for compliance with PDF industry "
                                  "standards such as PDF/A. ");
    }
    ui->label2->setText(description);

    // Reached, among other cases, by FileOpen and Dwg3DPlugins, whose branches set no name.
    if (name.isEmpty())
        name = ShownText::line(type);
    // With five parts or fewer, the one-component text is used even for several names, which are
    // then joined by "/".
    if (!many) {
        if (is("Dwg3DPlugins"))
            ui->label1->setText(QObject::tr("You need to install the 3D related plugin. "));
        else
            ui->label1->setText(fillMarkers(oneText, {{QStringLiteral("%s"), name}}));
    }
    // The component names come from the caller's command line: shown as written, never as markup.
    ui->label1->setTextFormat(Qt::PlainText);

    ui->label3->setText(QObject::tr("Please click Yes to download and install this component. You can also download "
                                    "it at a later time from the following link. After downloading, you can install "
                                    "it from 'Plug-in Management-> Install Plugin' on the Help tab. "));

    const QString link = addonsLink(info);
    qDebug().noquote() << "CDlgComponentFound::init strHttpt: " + link;
    const QString page = QStringLiteral("https://") + QLatin1String(kWebHost) + QStringLiteral("/products/addons.php");
    // Both values are escaped: the link goes into the single-quoted href, and the page address is
    // the anchor's visible text.
    ui->label4->setText(QStringLiteral("<a style='color: #2189F7;' href='%1'>%2</a>")
                            .arg(htmlEscaped(link), htmlEscaped(page)));

    ui->label5->setText(QObject::tr("Note: Downloading the update requires an Internet connection."));
}
