#include "main/settings/settingsfile.h"

#include "ui/runtime/controls/controlnames.h"

#include "app/base/logs.h"
#include "main/settings/settingskeys.h"
#include "main/setup/setuppages.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "preview/extensionlists.h"
#include "ui/toolkit/widehelpers.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/dtpicker.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QDate>

#include <cmath>

namespace velmor {

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// The small filter sections, in the order the load applies them; the save
// writes [FilterFileDate] before [FilterGrösse] too.
QList<SettingsKey> SizeFilterKeys()
{
    auto pos = [](const char *key, const char *control, const char *def, qint32 fallback) {
        SettingsKey k { "FilterGrösse", key, KeyForm::Position, control, def };
        k.fallback = fallback;
        return k;
    };
    return {
        { "FilterGrösse", "Aktiv", KeyForm::Check, "chkOptFilterGröße", "0" },
        pos("Art", "cboFilterGröße(0)", "0", 0),
        pos("Typ", "cboFilterGrößeTyp(0)", "0", 0),
        { "FilterGrösse", "Grösse", KeyForm::Text, "txtFilterGröße(0)", "0" },
        { "FilterGrösse", "Aktiv2", KeyForm::Check, "chkOptFilterGröße2", "0" },
        pos("Art2", "cboFilterGröße(1)", "1", 1),
        pos("Typ2", "cboFilterGrößeTyp(1)", "0", 0),
        { "FilterGrösse", "Grösse2", KeyForm::Text, "txtFilterGröße(1)", "0" },
    };
}

struct PreviewListKeys
{
    const char *section;
    PreviewList list;
};

// In the order the file holds them.
constexpr PreviewListKeys kPreviewLists[] = {
    { "Dateiansicht", PreviewList::Text },
    { "Browseransicht", PreviewList::Browser },
    { "WMPendungen", PreviewList::WMP },
    { "VLCendungen", PreviewList::VLC },
    { "PICendungen", PreviewList::Pictures },
};

bool EmptyBecomesZero(const QString &key)
{
    return key == U("ZipSizeFilterSize") || key == U("Grösse") || key == U("Grösse2");
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

qint32 TodayOle()
{
    return qint32(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

} // namespace

QString RelocatedSoundFile(const QString &loaded, const QString &orig, const QString &appPath)
{
    const QString sound = appPath + QStringLiteral("/sound/");
    const qsizetype slash = loaded.lastIndexOf(u'/');
    if (slash < 0 || orig.isEmpty())
        return loaded;
    // Only a file of the program's own sound folder follows a moved program.
    if (loaded.left(slash + 1) == orig && orig != sound)
        return sound + loaded.mid(slash + 1);
    return loaded;
}

QString RelocatedTempFolder(const QString &loaded, const QString &orig, const QString &tempPath)
{
    return !orig.isEmpty() && loaded == orig && orig != tempPath ? tempPath : loaded;
}

qint32 OleDayOf(double oleDate)
{
    // An OLE date's day is its whole part (before 1900 the fraction still
    // counts forward from that day), so the picked day never rounds onward.
    return qint32(std::trunc(oleDate));
}

SettingsFile::SettingsFile(SetupPages &pages)
    : m_pages(pages)
{
}

QString SettingsFile::HeldKey(const QString &section, const QString &key) const
{
    return section.toLower() + u'\n' + key.toLower();
}

void SettingsFile::BadValue(const QString &section, const QString &key, const QString &value)
{
    LogProtokollMain(QStringLiteral("Settings file %1: [%2] %3 holds the unreadable value \"%4\"; the default is used.")
                         .arg(m_file, section, key, value));
}

QString SettingsFile::Read(const SettingsKey &k) const
{
    return ProfileGetItemWide(U(k.section), U(k.key), U(k.defaultValue), m_file);
}

bool SettingsFile::ReadInt(const QString &section, const QString &key, const QString &def, qint32 &value)
{
    const QString text = ProfileGetItemWide(section, key, def, m_file);
    if (ParseStoredInt(text, value))
        return true;
    BadValue(section, key, text);
    ParseStoredInt(def, value);
    return false;
}

QString SettingsFile::Value(const QString &key) const
{
    const SettingsKey *k = FindSettingsKey(key);
    return k && k->control ? StoredValue(*k) : QString();
}

bool SettingsFile::KeepSourcesOnProfileLoad() const
{
    const SettingsKey *k = FindSettingsKey(QStringLiteral("ProfileKeineQuellordner"));
    qint32 state = 1;
    ParseStoredInt(StoredValue(*k), state);
    return state == 1;
}

// --- save -------------------------------------------------------------------------------

void SettingsFile::Write(const QString &section, const QString &key, const QString &value)
{
    const QString error = ProfileWriteItemWide(section, key, value, m_file);
    if (m_firstError.isEmpty())
        m_firstError = error;
}

QString SettingsFile::StoredValue(const SettingsKey &k) const
{
    const QString name = U(k.control ? k.control : "");
    QWidget *w = name.isEmpty() ? nullptr : m_pages.findChild<QWidget *>(name);
    if (k.form == KeyForm::Option) {
        for (qint32 i = 0; i < k.entry; ++i)
            if (auto *o = m_pages.findChild<OptionButtonW *>(Indexed(k.control, i)); o && o->Value())
                return QString::number(i);
        if (m_pages.findChild<OptionButtonW *>(Indexed(k.control, 0)))
            return QStringLiteral("0");
        w = nullptr;
    }
    // A colour box on the page is the colour's store (entry 0 back, 1 text).
    if (auto *box = qobject_cast<TextBoxW *>(w); box && k.form == KeyForm::Colour)
        return QString::number(k.entry == 0 ? box->BackColor() : box->ForeColor());
    if (!w || k.form == KeyForm::Colour)
        return m_held.value(HeldKey(U(k.section), U(k.key)), U(k.defaultValue));
    switch (k.form) {
    case KeyForm::Check:
        if (auto *c = qobject_cast<CheckBoxW *>(w))
            return QString::number(c->Value());
        break;
    case KeyForm::Position:
        if (auto *c = qobject_cast<ComboBoxW *>(w))
            return QString::number(c->ListIndex());
        break;
    case KeyForm::Code:
        if (auto *c = qobject_cast<ComboBoxW *>(w))
            return QString::number(c->ListIndex() >= 0 ? c->ItemData(c->ListIndex()) : 0);
        break;
    case KeyForm::Tick:
        if (auto *l = qobject_cast<ListBoxW *>(w))
            return k.entry < l->ListCount() ? Flag(l->Selected(k.entry)) : U(k.defaultValue);
        break;
    case KeyForm::Text:
    case KeyForm::Framed:
    case KeyForm::Starred: {
        QString text;
        if (auto *t = qobject_cast<TextBoxW *>(w)) {
            if (EmptyBecomesZero(U(k.key)) && t->Text().isEmpty())
                t->setText(QStringLiteral("0"));
            text = t->Text();
        } else if (auto *c = qobject_cast<ComboBoxW *>(w)) {
            text = c->Text();
        }
        if (k.form == KeyForm::Framed)
            return u':' + text + u':';
        if (k.form == KeyForm::Starred)
            return u'*' + text;
        return text;
    }
    default:
        break;
    }
    return m_held.value(HeldKey(U(k.section), U(k.key)), U(k.defaultValue));
}

void SettingsFile::WriteKey(const SettingsKey &k)
{
    if (!k.control) {
        WriteSpecial(U(k.key));
        return;
    }
    Write(U(k.section), U(k.key), StoredValue(k));
}

void SettingsFile::WriteSpecial(const QString &marker)
{
    const QString dup = QStringLiteral("DupVerz");
    if (marker == U("@SimilarImageExtensions")) {
        if (auto *l = m_pages.findChild<ListBoxW *>(QStringLiteral("lbSimilarImageExtensions")))
            for (qint32 i = 0; i < l->ListCount(); ++i)
                Write(QStringLiteral("SimilarImageExtensions"), l->List(i), Flag(l->Selected(i)));
    } else if (marker == U("@ScanArchive")) {
        if (auto *l = m_pages.findChild<ListBoxW *>(QStringLiteral("lbArchive")))
            for (qint32 i = 0; i < l->ListCount(); ++i)
                Write(dup, QStringLiteral("ScanArchive%1").arg(l->ItemData(i)), Flag(l->Selected(i)));
    } else if (marker == U("SoundFileAfterSearchOrig")) {
        Write(dup, marker, g_AppPath + QStringLiteral("/sound/"));
    } else if (marker == U("TempFolderOrig")) {
        Write(dup, marker, g_TempPath);
    }
}

void SettingsFile::SaveLists()
{
    const QString dup = QStringLiteral("DupVerz");
    const QString ordnerlist = QStringLiteral("Ordnerlist");
    ProfileDeleteSectionWide(ordnerlist, m_file);
    const QList<SourceListRow> &sources = m_pages.Sources().Rows();
    for (qint32 n = 0; n < sources.size(); ++n) {
        const SourceListRow &r = sources[n];
        Write(ordnerlist, QStringLiteral("V%1").arg(n), r.path);
        Write(ordnerlist, QStringLiteral("A%1").arg(n), Flag(r.ticked));
        Write(ordnerlist, QStringLiteral("U%1").arg(n), Flag(r.subfolders));
        Write(ordnerlist, QStringLiteral("T%1").arg(n), r.description);
        Write(ordnerlist, QStringLiteral("P%1").arg(n), Flag(r.protection));
    }
    const SettingsKey ntfs { "DupVerz", "NTFSordner", KeyForm::Check, "chkNTFSAbzweigungspunkte", "1" };
    SettingsKey mode { "DupVerz", "SourceFolderCompareMode", KeyForm::Option, "optSourceFolderCompareMethod", "0" };
    mode.entry = 4;
    WriteKey(ntfs);
    WriteKey(mode);

    auto writeFilter = [&](const char *useSection, const char *useBox, const char *def, const char *rowsSection,
                           const char *mode, const SetupFilterList &rows) {
        WriteKey({ useSection, "Verwenden", KeyForm::Check, useBox, def });
        const QString rs = U(rowsSection);
        ProfileDeleteSectionWide(rs, m_file);
        auto *exclusive = m_pages.findChild<OptionButtonW *>(Indexed(mode, 1));
        Write(rs, QStringLiteral("Filtertyp"), Flag(exclusive && exclusive->Value()));
        for (qint32 n = 0; n < rows.Count(); ++n) {
            Write(rs, QStringLiteral("F%1").arg(n), rows.Rows()[n].text);
            Write(rs, QStringLiteral("C%1").arg(n), Flag(rows.Rows()[n].ticked));
        }
    };
    writeFilter("Dateifilter", "chkDateifilterVerwenden", "0", "DupFilter", "optDateiInkEx", m_pages.FileFilterRows());
    WriteKey({ "DateiFilterPlatzhalter", "Aktiv", KeyForm::Check, "chkOptFilterPlatzhalterVerwenden(1)", "0" });
    WriteKey({ "DateiFilterGrossKlein", "Aktiv", KeyForm::Check, "chkOptFilterGrossKleinBeachten(1)", "0" });

    const QString dateSection = QStringLiteral("FilterFileDate");
    WriteKey({ "FilterFileDate", "Active", KeyForm::Check, "chkFilterDate", "0" });
    WriteKey({ "FilterFileDate", "FilterType", KeyForm::Position, "cboFilterDateType", "0" });
    if (auto *d = m_pages.findChild<DTPicker *>(QStringLiteral("dtpFileDate")))
        Write(dateSection, QStringLiteral("Date"), QString::number(OleDayOf(d->Value())));
    else
        Write(dateSection, QStringLiteral("Date"),
            m_held.value(HeldKey(dateSection, QStringLiteral("Date")), QString::number(TodayOle())));

    for (const SettingsKey &k : SizeFilterKeys())
        WriteKey(k);

    writeFilter("Ordnerfilter", "chkOrdnerfilter", "1", "DupFilterOrdner", "optOrdnerInkEx", m_pages.FolderFilterRows());
    WriteKey({ "OrdnerFilterPlatzhalter", "Aktiv", KeyForm::Check, "chkOptFilterPlatzhalterVerwenden(0)", "0" });
    WriteKey({ "OrdnerFilterGrossKlein", "Aktiv", KeyForm::Check, "chkOptFilterGrossKleinBeachten(0)", "0" });
    WriteKey({ "OrdnerFilterUnterordner", "Aktiv", KeyForm::Check, "chkOptFilterOrdnerUnterordnerNichtFiltern", "0" });

    for (const PreviewListKeys &p : kPreviewLists) {
        const QString section = U(p.section);
        ProfileDeleteSectionWide(section, m_file);
        if (m_previewLists) {
            const ExtensionListBox &box = m_previewLists->box(p.list);
            for (qint32 n = 0; n < box.count(); ++n) {
                Write(section, QStringLiteral("D%1").arg(n), box.itemText(n));
                Write(section, QStringLiteral("C%1").arg(n), box.ticked(n) ? QStringLiteral("-1") : QStringLiteral("0"));
            }
        } else {
            const Rows rows = m_heldRows.value(section);
            for (qint32 n = 0; n < rows.size(); ++n) {
                Write(section, QStringLiteral("D%1").arg(n), rows[n].first);
                Write(section, QStringLiteral("C%1").arg(n), rows[n].second);
            }
        }
    }
}

QString SettingsFile::EinstellungenSpeichern(const QString &settingsFile)
{
    m_file = settingsFile;
    m_firstError.clear();
    IniFile::WriteBatch batch;
    ProfileDeleteSectionWide(QStringLiteral("DupVerz"), m_file);
    for (const SettingsKey &k : MethodKeys())
        WriteKey(k);
    for (const SettingsKey &k : GeneralKeys())
        WriteKey(k);
    SaveLists();
    if (const QString ini = DefaultIniFile(); !ini.isEmpty()) {
        // ShowWizard belongs to the settings file, never to a profile. Without
        // the main window's bar the stored choice stands: "1" (or none) shows
        // the bar at the next start, anything else hides it.
        const QString start = QStringLiteral("Start"), key = QStringLiteral("ShowWizard");
        const bool visible = m_showWizard
            ? m_showWizard()
            : ProfileGetItemWide(start, key, QStringLiteral("1"), ini) == QStringLiteral("1");
        const QString error = ProfileWriteItemWide(start, key, Flag(visible), ini);
        if (m_firstError.isEmpty())
            m_firstError = error;
    }
    const QString error = batch.commit();
    return m_firstError.isEmpty() ? error : m_firstError;
}

// --- load -------------------------------------------------------------------------------

void SettingsFile::Apply(const SettingsKey &k, bool loadMethod)
{
    if (k.withMethod && !loadMethod)
        return;
    if (!k.control) {
        ApplySpecial(U(k.key));
        return;
    }
    const QString section = U(k.section);
    const QString key = U(k.key);
    if (key == U("Kontextmenu") && g_IsPortable)
        return;
    QString value = Read(k);
    if (k.form == KeyForm::Option) {
        qint32 index = 0;
        if (!ParseStoredInt(value, index) || index < 0 || index >= k.entry) {
            BadValue(section, key, value);
            value = U(k.defaultValue);
            ParseStoredInt(value, index);
        }
        if (auto *o = m_pages.findChild<OptionButtonW *>(Indexed(k.control, index)))
            o->setValue(true);
        else
            m_held.insert(HeldKey(section, key), value);
        return;
    }
    // Two paths that load empty are the program's own folders.
    if (key == U("SoundFileAfterSearch") && value.isEmpty())
        value = g_AppPath + QStringLiteral("/sound/4.mp3");
    if (key == U("TempFolder") && value.isEmpty())
        value = g_TempPath;
    if (g_IsPortable && key == U("SoundFileAfterSearch"))
        value = RelocatedSoundFile(value,
            ProfileGetItemWide(section, QStringLiteral("SoundFileAfterSearchOrig"), QString(), m_file), g_AppPath);
    if (g_IsPortable && key == U("TempFolder"))
        value = RelocatedTempFolder(
            value, ProfileGetItemWide(section, QStringLiteral("TempFolderOrig"), QString(), m_file), g_TempPath);
    QWidget *w = m_pages.findChild<QWidget *>(U(k.control));
    if (auto *box = qobject_cast<TextBoxW *>(w); box && k.form == KeyForm::Colour) {
        qint32 colour = 0;
        if (!ParseStoredInt(value, colour) || colour < 0 || colour > 0xFFFFFF) {
            BadValue(section, key, value);
            ParseStoredInt(U(k.defaultValue), colour);
        }
        if (k.entry == 0)
            box->setBackColor(colour);
        else
            box->setForeColor(colour);
        return;
    }
    if (!w || k.form == KeyForm::Colour) {
        // Kept as read so that the next save writes it back; a colour must be a number.
        qint32 number = 0;
        const bool textForm = k.form == KeyForm::Text || k.form == KeyForm::Framed || k.form == KeyForm::Starred;
        if (!textForm
            && (!ParseStoredInt(value, number) || (k.form == KeyForm::Check && (number < 0 || number > 2)))) {
            BadValue(section, key, value);
            value = U(k.defaultValue);
        }
        m_held.insert(HeldKey(section, key), value);
        return;
    }
    qint32 number = 0;
    const bool numeric = ParseStoredInt(value, number);
    const bool needsNumber = k.form == KeyForm::Check || k.form == KeyForm::Position || k.form == KeyForm::Code;
    if (needsNumber && (!numeric || (k.form == KeyForm::Check && (number < 0 || number > 2)))) {
        BadValue(section, key, value);
        ParseStoredInt(U(k.defaultValue), number);
    }
    switch (k.form) {
    case KeyForm::Check:
        if (auto *c = qobject_cast<CheckBoxW *>(w))
            c->setValue(number);
        break;
    case KeyForm::Position:
        if (auto *c = qobject_cast<ComboBoxW *>(w)) {
            const qint32 count = c->ListCount();
            if (number >= count && k.clamp == Clamp::Last)
                number = count - 1;
            else if (number >= count && k.clamp == Clamp::Zero)
                number = 0;
            c->setListIndex(number >= 0 && number < count ? number : -1);
            if (c->ListIndex() < 0 && k.fallback >= 0 && k.fallback < count)
                c->setListIndex(k.fallback);
        }
        break;
    case KeyForm::Code:
        if (auto *c = qobject_cast<ComboBoxW *>(w)) {
            const qint32 count = c->ListCount();
            qint32 position = 2;
            if (number >= 0 && number < count) {
                position = number;
                for (qint32 i = 0; i < count; ++i)
                    if (c->ItemData(i) == number) {
                        position = i;
                        break;
                    }
            }
            c->setListIndex(position < count ? position : -1);
        }
        break;
    case KeyForm::Tick:
        if (auto *l = qobject_cast<ListBoxW *>(w); l && k.entry < l->ListCount())
            l->setSelected(k.entry, StoredTruth(value));
        break;
    case KeyForm::Text:
    case KeyForm::Framed:
    case KeyForm::Starred:
        if (k.form == KeyForm::Framed)
            value = UnframeColons(value);
        else if (k.form == KeyForm::Starred)
            value = UnstarDelimiters(value);
        else if (k.notNumber && !numeric)
            value = U(k.notNumber);
        if (auto *t = qobject_cast<TextBoxW *>(w)) {
            t->setText(value);
        } else if (auto *c = qobject_cast<ComboBoxW *>(w)) {
            // The date-format list is refilled on every load: always the nine formats.
            c->Clear();
            for (const QString &f : DateFormatList())
                c->AddItem(f);
            c->setText(value);
        }
        break;
    default:
        break;
    }
}

void SettingsFile::ApplySpecial(const QString &marker)
{
    if (marker == U("@SimilarImageExtensions")) {
        if (auto *l = m_pages.findChild<ListBoxW *>(QStringLiteral("lbSimilarImageExtensions")))
            for (qint32 i = 0; i < l->ListCount(); ++i) {
                const QString v
                    = ProfileGetItemWide(QStringLiteral("SimilarImageExtensions"), l->List(i), QStringLiteral("-2"), m_file);
                if (v != U("-2"))
                    l->setSelected(i, StoredTruth(v));
            }
    } else if (marker == U("@ScanArchive")) {
        if (auto *l = m_pages.findChild<ListBoxW *>(QStringLiteral("lbArchive")))
            for (qint32 i = 0; i < l->ListCount(); ++i)
                l->setSelected(i,
                    StoredTruth(ProfileGetItemWide(QStringLiteral("DupVerz"),
                        QStringLiteral("ScanArchive%1").arg(l->ItemData(i)), QStringLiteral("0"), m_file)));
    }
}

void SettingsFile::LoadDateAndSize()
{
    Apply({ "FilterFileDate", "Active", KeyForm::Check, "chkFilterDate", "0" }, true);
    Apply({ "FilterFileDate", "FilterType", KeyForm::Position, "cboFilterDateType", "0" }, true);
    const QString section = QStringLiteral("FilterFileDate");
    const QString today = QString::number(TodayOle());
    qint32 day = 0;
    ReadInt(section, QStringLiteral("Date"), today, day);
    if (auto *d = m_pages.findChild<DTPicker *>(QStringLiteral("dtpFileDate")))
        d->setValue(double(day));
    else
        m_held.insert(HeldKey(section, QStringLiteral("Date")), QString::number(day));
    for (const SettingsKey &k : SizeFilterKeys())
        Apply(k, true);
}

void SettingsFile::LoadSources()
{
    const QString section = QStringLiteral("Ordnerlist");
    for (qint32 n = 0;; ++n) {
        const QString path = ProfileGetItemWide(section, QStringLiteral("V%1").arg(n), QString(), m_file);
        if (path.isEmpty())
            break;
        qint32 a = 0, u = 1, p = 0;
        ReadInt(section, QStringLiteral("A%1").arg(n), QStringLiteral("0"), a);
        ReadInt(section, QStringLiteral("U%1").arg(n), QStringLiteral("1"), u);
        ReadInt(section, QStringLiteral("P%1").arg(n), QStringLiteral("0"), p);
        QString description = ProfileGetItemWide(section, QStringLiteral("T%1").arg(n), QString(), m_file);
        if (m_showSplashProgress && m_splashPath)
            m_splashPath(path);
        // Rows go into the list first and the view is filled once, so a long list loads in linear time.
        m_pages.Sources().Add(path, description, { a != 0, u != 0, false, p != 0, false });
    }
    m_pages.RefreshSourceView();
    if (m_pages.lvwSource)
        ListView_AutosizeColumns(m_pages.lvwSource, true);
}

void SettingsFile::LoadFilters()
{
    auto loadRows = [&](const char *rowsSection, const char *wildcardBox, bool files) {
        const QString rs = U(rowsSection);
        auto *asText = m_pages.findChild<CheckBoxW *>(U(wildcardBox));
        for (qint32 n = 0;; ++n) {
            QString text = ProfileGetItemWide(rs, QStringLiteral("F%1").arg(n), QString(), m_file);
            if (text.isEmpty())
                break;
            bool ticked = StoredTruth(ProfileGetItemWide(rs, QStringLiteral("C%1").arg(n), QStringLiteral("0"), m_file));
            if (ticked && !(asText && asText->Value() == 1) && !m_pages.Filter_Check_Wildcards(text, false))
                ticked = false;
            (files ? m_pages.FileFilterRows() : m_pages.FolderFilterRows()).Add(text, ticked);
        }
    };
    auto applyMode = [&](const char *rowsSection, const char *mode) {
        const QString v = ProfileGetItemWide(U(rowsSection), QStringLiteral("Filtertyp"), QStringLiteral("0"), m_file);
        if (auto *o = m_pages.findChild<OptionButtonW *>(Indexed(mode, v == U("0") ? 0 : 1)))
            o->setValue(true);
    };
    m_pages.FileFilterRows().RemoveAll();
    Apply({ "Dateifilter", "Verwenden", KeyForm::Check, "chkDateifilterVerwenden", "0" }, true);
    Apply({ "DateiFilterPlatzhalter", "Aktiv", KeyForm::Check, "chkOptFilterPlatzhalterVerwenden(1)", "0" }, true);
    Apply({ "DateiFilterGrossKlein", "Aktiv", KeyForm::Check, "chkOptFilterGrossKleinBeachten(1)", "0" }, true);
    loadRows("DupFilter", "chkOptFilterPlatzhalterVerwenden(1)", true);
    applyMode("DupFilter", "optDateiInkEx");

    Apply({ "Ordnerfilter", "Verwenden", KeyForm::Check, "chkOrdnerfilter", "1" }, true);
    Apply({ "OrdnerFilterPlatzhalter", "Aktiv", KeyForm::Check, "chkOptFilterPlatzhalterVerwenden(0)", "0" }, true);
    Apply({ "OrdnerFilterGrossKlein", "Aktiv", KeyForm::Check, "chkOptFilterGrossKleinBeachten(0)", "0" }, true);
    Apply({ "OrdnerFilterUnterordner", "Aktiv", KeyForm::Check, "chkOptFilterOrdnerUnterordnerNichtFiltern", "0" }, true);
    m_pages.FolderFilterRows().RemoveAll();
    loadRows("DupFilterOrdner", "chkOptFilterPlatzhalterVerwenden(0)", false);
    applyMode("DupFilterOrdner", "optOrdnerInkEx");
    m_pages.RefreshFilterViews();
}

void SettingsFile::LoadPreviewLists()
{
    // Stored ticks come back as they were: no list hands an extension over here.
    for (const PreviewListKeys &p : kPreviewLists) {
        const QString section = U(p.section);
        ExtensionListBox *box = m_previewLists ? &m_previewLists->box(p.list) : nullptr;
        Rows rows;
        if (box)
            box->clear();
        for (qint32 n = 0;; ++n) {
            const QString d = ProfileGetItemWide(section, QStringLiteral("D%1").arg(n), QString(), m_file);
            if (d.isEmpty())
                break;
            const QString c = ProfileGetItemWide(section, QStringLiteral("C%1").arg(n), QStringLiteral("-1"), m_file);
            if (box)
                box->setTicked(box->addItem(d), StoredTruth(c));
            else
                rows.append({ d, StoredTruth(c) ? QStringLiteral("-1") : QStringLiteral("0") });
        }
        if (box && box->count() > 0)
            box->listIndex = 0;
        if (!box)
            m_heldRows.insert(section, rows);
    }
    if (m_previewLists && m_previewListsLoaded)
        m_previewListsLoaded();
}

void SettingsFile::EinstellungenLaden(
    const QString &settingsFile, bool keepSources, bool loadMethod, bool showSplashProgress)
{
    m_file = settingsFile;
    m_showSplashProgress = showSplashProgress;
    if (auto *c = m_pages.findChild<ComboBoxW *>(QStringLiteral("cboCompareMethod")); c && c->ListIndex() < 0)
        c->setListIndex(0);
    for (const QString &name : MethodLoadOrder()) {
        if (const SettingsKey *k = FindSettingsKey(name))
            Apply(*k, loadMethod);
        if (name == U("ContentComparePercent") && loadMethod) {
            bool any = false;
            for (qint32 i = 0; i < 7; ++i)
                if (auto *c = m_pages.findChild<CheckBoxW *>(Indexed("chkSuchKriterien", i)); c && c->Value() == 1)
                    any = true;
            if (!any)
                if (auto *c = m_pages.findChild<CheckBoxW *>(Indexed("chkSuchKriterien", 0)))
                    c->setValue(1);
        }
    }
    for (const QString &name : GeneralLoadOrder()) {
        if (const SettingsKey *k = FindSettingsKey(name))
            Apply(*k, loadMethod);
        if (name == U("HardlinkTextColor") && m_themeHook)
            m_themeHook();
    }
    LoadDateAndSize();
    if (!keepSources)
        LoadSources();
    SettingsKey mode { "DupVerz", "SourceFolderCompareMode", KeyForm::Option, "optSourceFolderCompareMethod", "0" };
    mode.entry = 4;
    Apply({ "DupVerz", "NTFSordner", KeyForm::Check, "chkNTFSAbzweigungspunkte", "1" }, true);
    Apply(mode, true);
    LoadFilters();
    LoadPreviewLists();
    // A hand-edited number never reaches a search.
    m_pages.ValidateAllNumericBoxes();
}

} // namespace velmor
