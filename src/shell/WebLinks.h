#pragma once

#include "foundation/Settings.h"

#include <QString>
#include <QUrl>

namespace prg::shell {

// The web pages the main menu and the about box open in the desktop's default browser (and the
// mail program for the e-mail address). Every address is a setting in prg.ini under [web]
// with the default below; only http, https and mailto addresses are ever opened.
enum class WebPage {
    Home,                 // the maker's web site ("Web Sitemiz")
    Help,                 // "YARDIM"
    CallBack,             // "BİZ SİZİ ARAYALIM"
    Support,              // "ONLINE DESTEK", "Online Destek"
    Video,                // "TANITIM VİDEOSU"
    Contact,              // "İLETİŞİM KURUNUZ"
    HelpBook,             // "Online Yardım Kitapçığı"
    ReportProblem,        // "Problem Bildir"
    IdentityNumberFind,   // "Tc Kimlik No Bul": the population registry's identity-number query
    IdentityNumberVerify, // "Tc Kimlik No Doğrula": its verification page
    SocialSecurity,       // "SGK": the social security institution
    VehicleQuery,         // "Araç Sorgulama": the traffic registry
    Mail                  // the maker's e-mail address (a mailto: address)
};

class WebLinks {
public:
    static QString settingKey(WebPage page);     // "web/home", ...
    static QString defaultAddress(WebPage page);
    // The address from the settings; an empty URL when it is not an http, https or mailto address.
    static QUrl address(const Settings& settings, WebPage page);
    // Opens the page through DesktopOpener::openUrl; false when the address is not allowed or
    // the desktop could not open it (the menu ignores failures of the network).
    static bool open(const Settings& settings, WebPage page);
    // Opens a link of the menu's local page; only http, https and mailto.
    static bool openLink(const QUrl& url);
    static bool isAllowed(const QUrl& url);
};

} // namespace prg::shell
