// The desktop's locale as a Windows language id and ANSI code page: the language files, the
// dialog fonts and a few resources (manuscript paper, import guides) are keyed by those.
#include "uLang.h"

#include <QHash>
#include <QtGlobal>

namespace tavlo {

namespace {

struct TLocaleId {
    const char* Name; // "ll" (the language's main id) or "ll_CC"
    uint16_t Id;
};

// Windows language ids of the locales a desktop is commonly set to. Entries without a country
// give the language's main id, used for countries not listed.
constexpr TLocaleId kLocaleIds[] = {
    // English
    {"en", 1033},
    {"en_US", 1033},
    {"en_GB", 2057},
    {"en_AU", 3081},
    {"en_CA", 4105},
    {"en_NZ", 5129},
    {"en_IE", 6153},
    {"en_ZA", 7177},
    {"en_JM", 8201},
    {"en_BZ", 10249},
    {"en_TT", 11273},
    {"en_ZW", 12297},
    {"en_PH", 13321},
    {"en_IN", 16393},
    {"en_MY", 17417},
    {"en_SG", 18441},
    // French
    {"fr", 1036},
    {"fr_FR", 1036},
    {"fr_BE", 2060},
    {"fr_CA", 3084},
    {"fr_CH", 4108},
    {"fr_LU", 5132},
    {"fr_MC", 6156},
    // Portuguese
    {"pt", 1046},
    {"pt_BR", 1046},
    {"pt_PT", 2070},
    // Chinese: simplified (mainland, Singapore) and traditional (Taiwan, Hong Kong, Macau)
    {"zh", 2052},
    {"zh_CN", 2052},
    {"zh_SG", 4100},
    {"zh_TW", 1028},
    {"zh_HK", 3076},
    {"zh_MO", 5124},
    // Japanese, Korean
    {"ja", 1041},
    {"ja_JP", 1041},
    {"ko", 1042},
    {"ko_KR", 1042},
    // German
    {"de", 1031},
    {"de_DE", 1031},
    {"de_CH", 2055},
    {"de_AT", 3079},
    {"de_LU", 4103},
    {"de_LI", 5127},
    // Spanish (Spain with the modern sort order, as current systems report it)
    {"es", 3082},
    {"es_ES", 3082},
    {"es_MX", 2058},
    {"es_GT", 4106},
    {"es_CR", 5130},
    {"es_PA", 6154},
    {"es_DO", 7178},
    {"es_VE", 8202},
    {"es_CO", 9226},
    {"es_PE", 10250},
    {"es_AR", 11274},
    {"es_EC", 12298},
    {"es_CL", 13322},
    {"es_UY", 14346},
    {"es_PY", 15370},
    {"es_BO", 16394},
    {"es_SV", 17418},
    {"es_HN", 18442},
    {"es_NI", 19466},
    {"es_PR", 20490},
    {"es_US", 21514},
    // Italian, Dutch, Scandinavian
    {"it", 1040},
    {"it_IT", 1040},
    {"it_CH", 2064},
    {"nl", 1043},
    {"nl_NL", 1043},
    {"nl_BE", 2067},
    {"da", 1030},
    {"da_DK", 1030},
    {"sv", 1053},
    {"sv_SE", 1053},
    {"sv_FI", 2077},
    {"nb", 1044},
    {"nb_NO", 1044},
    {"no", 1044},
    {"no_NO", 1044},
    {"nn", 2068},
    {"nn_NO", 2068},
    {"fi", 1035},
    {"fi_FI", 1035},
    {"is", 1039},
    {"is_IS", 1039},
    {"fo", 1080},
    {"fo_FO", 1080},
    // Central and eastern Europe
    {"pl", 1045},
    {"pl_PL", 1045},
    {"cs", 1029},
    {"cs_CZ", 1029},
    {"sk", 1051},
    {"sk_SK", 1051},
    {"hu", 1038},
    {"hu_HU", 1038},
    {"ro", 1048},
    {"ro_RO", 1048},
    {"ro_MD", 2072},
    {"sl", 1060},
    {"sl_SI", 1060},
    {"hr", 1050},
    {"hr_HR", 1050},
    {"bs", 5146},
    {"bs_BA", 5146},
    {"sr", 10266},
    {"sr_RS", 10266},
    {"sr_RS@latin", 9242},
    {"sr_ME", 12314},
    {"sq", 1052},
    {"sq_AL", 1052},
    {"bg", 1026},
    {"bg_BG", 1026},
    {"mk", 1071},
    {"mk_MK", 1071},
    {"ru", 1049},
    {"ru_RU", 1049},
    {"ru_MD", 2073},
    {"uk", 1058},
    {"uk_UA", 1058},
    {"be", 1059},
    {"be_BY", 1059},
    {"et", 1061},
    {"et_EE", 1061},
    {"lv", 1062},
    {"lv_LV", 1062},
    {"lt", 1063},
    {"lt_LT", 1063},
    {"el", 1032},
    {"el_GR", 1032},
    {"tr", 1055},
    {"tr_TR", 1055},
    // Iberian regional languages and others of western Europe
    {"ca", 1027},
    {"ca_ES", 1027},
    {"eu", 1069},
    {"eu_ES", 1069},
    {"gl", 1110},
    {"gl_ES", 1110},
    {"ga", 2108},
    {"ga_IE", 2108},
    {"cy", 1106},
    {"cy_GB", 1106},
    {"mt", 1082},
    {"mt_MT", 1082},
    {"rm", 1047},
    {"rm_CH", 1047},
    // Middle East, Caucasus, central Asia
    {"ar", 1025},
    {"ar_SA", 1025},
    {"ar_IQ", 2049},
    {"ar_EG", 3073},
    {"ar_LY", 4097},
    {"ar_DZ", 5121},
    {"ar_MA", 6145},
    {"ar_TN", 7169},
    {"ar_OM", 8193},
    {"ar_YE", 9217},
    {"ar_SY", 10241},
    {"ar_JO", 11265},
    {"ar_LB", 12289},
    {"ar_KW", 13313},
    {"ar_AE", 14337},
    {"ar_BH", 15361},
    {"ar_QA", 16385},
    {"he", 1037},
    {"he_IL", 1037},
    {"fa", 1065},
    {"fa_IR", 1065},
    {"ur", 1056},
    {"ur_PK", 1056},
    {"hy", 1067},
    {"hy_AM", 1067},
    {"ka", 1079},
    {"ka_GE", 1079},
    {"az", 1068},
    {"az_AZ", 1068},
    {"kk", 1087},
    {"kk_KZ", 1087},
    {"ky", 1088},
    {"ky_KG", 1088},
    {"uz", 1091},
    {"uz_UZ", 1091},
    {"uz_UZ@cyrillic", 2115},
    {"tg", 1064},
    {"tg_TJ", 1064},
    {"tt", 1092},
    {"tt_RU", 1092},
    {"mn", 1104},
    {"mn_MN", 1104},
    // South and south-east Asia
    {"hi", 1081},
    {"hi_IN", 1081},
    {"bn", 1093},
    {"bn_IN", 1093},
    {"bn_BD", 2117},
    {"pa", 1094},
    {"pa_IN", 1094},
    {"gu", 1095},
    {"gu_IN", 1095},
    {"ta", 1097},
    {"ta_IN", 1097},
    {"te", 1098},
    {"te_IN", 1098},
    {"kn", 1099},
    {"kn_IN", 1099},
    {"ml", 1100},
    {"ml_IN", 1100},
    {"mr", 1102},
    {"mr_IN", 1102},
    {"ne", 1121},
    {"ne_NP", 1121},
    {"si", 1115},
    {"si_LK", 1115},
    {"th", 1054},
    {"th_TH", 1054},
    {"vi", 1066},
    {"vi_VN", 1066},
    {"id", 1057},
    {"id_ID", 1057},
    {"ms", 1086},
    {"ms_MY", 1086},
    {"ms_BN", 2110},
    {"fil", 1124},
    {"fil_PH", 1124},
    {"km", 1107},
    {"km_KH", 1107},
    {"lo", 1108},
    {"lo_LA", 1108},
    // Africa
    {"af", 1078},
    {"af_ZA", 1078},
    {"sw", 1089},
    {"sw_KE", 1089},
    {"am", 1118},
    {"am_ET", 1118},
};

const QHash<QString, uint16_t>& localeIds() {
    static const QHash<QString, uint16_t> ids = [] {
        QHash<QString, uint16_t> h;
        for (const TLocaleId& l : kLocaleIds)
            h.insert(QString::fromLatin1(l.Name), l.Id);
        return h;
    }();
    return ids;
}

} // namespace

QString MessagesLocaleName() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty()) return v;
    }
    return QStringLiteral("C");
}

uint16_t LanguageIdFromLocaleName(const QString& locale) {
    // ll[_CC][.codeset][@modifier]; the modifier only matters where it names a script.
    QString name = locale.trimmed();
    QString modifier;
    if (const qsizetype at = name.indexOf(u'@'); at >= 0) {
        modifier = name.mid(at + 1).toLower();
        name.truncate(at);
    }
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) name.truncate(dot);
    name.replace(u'-', u'_');
    QStringList parts = name.split(u'_', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return kLangEnglishUS;
    const QString language = parts[0].toLower();
    QString country;
    // A script part ("zh_Hant_TW", "sr_Latn_RS") sits between language and country.
    QString script;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4)
            script = parts[i].toLower();
        else
            country = parts[i].toUpper();
    }
    if (language == u"c" || language == u"posix") return kLangEnglishUS;
    if (language == u"zh" && country.isEmpty() && script == u"hant") return 1028;
    if (script == u"latn" && modifier.isEmpty()) modifier = QStringLiteral("latin");
    if (script == u"cyrl" && modifier.isEmpty()) modifier = QStringLiteral("cyrillic");

    const QHash<QString, uint16_t>& ids = localeIds();
    if (!country.isEmpty()) {
        const QString full = language + u'_' + country;
        if (!modifier.isEmpty())
            if (const auto it = ids.constFind(full + u'@' + modifier); it != ids.cend()) return *it;
        if (const auto it = ids.constFind(full); it != ids.cend()) return *it;
    }
    if (const auto it = ids.constFind(language); it != ids.cend()) return *it;
    return kLangEnglishUS;
}

uint16_t SystemLanguageId() {
    static const uint16_t id = LanguageIdFromLocaleName(MessagesLocaleName());
    return id;
}

int AnsiCodePage(uint16_t id) {
    const int primary = id & 0x3FF;
    const int sub = id >> 10;
    switch (primary) {
    case 0x11:
        return 932; // Japanese
    case 0x12:
        return 949; // Korean
    case 0x04:
        return (sub == 2 || sub == 4) ? 936 : 950;
    case 0x1E:
        return 874; // Thai
    case 0x05:      // Czech
    case 0x0E:      // Hungarian
    case 0x15:      // Polish
    case 0x18:      // Romanian
    case 0x1B:      // Slovak
    case 0x1C:      // Albanian
    case 0x24:      // Slovenian
        return 1250;
    case 0x1A: // Croatian, Bosnian and Serbian share the primary id; Cyrillic forms use 1251
        return (sub == 3 || sub == 7 || sub == 10 || sub == 12) ? 1251 : 1250;
    case 0x02: // Bulgarian
    case 0x19: // Russian
    case 0x22: // Ukrainian
    case 0x23: // Belarusian
    case 0x2F: // Macedonian
    case 0x3F: // Kazakh
    case 0x40: // Kyrgyz
    case 0x44: // Tatar
    case 0x50: // Mongolian
    case 0x28: // Tajik
        return 1251;
    case 0x43:
        return sub == 2 ? 1251 : 1254; // Uzbek: Cyrillic, Latin
    case 0x08:
        return 1253; // Greek
    case 0x1F:       // Turkish
    case 0x2C:       // Azerbaijani (Latin)
        return 1254;
    case 0x0D:
        return 1255; // Hebrew
    case 0x01:       // Arabic
    case 0x29:       // Persian
    case 0x20:       // Urdu
        return 1256;
    case 0x25: // Estonian
    case 0x26: // Latvian
    case 0x27: // Lithuanian
        return 1257;
    case 0x2A:
        return 1258; // Vietnamese
    default:
        return 1252;
    }
}

int SystemCodePage() {
    return AnsiCodePage(SystemLanguageId());
}

} // namespace tavlo
