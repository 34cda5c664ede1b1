// A function library for the tests of the load-and-call path. It rewrites
// the exchange document in a known way, and reports what it received
// through properties of the application object it is given:
//   "appelsReecriture"  the number of calls so far;
//   "applicationRecue"  whether it was handed the program's application;
//   "repertoireRecu"    the functions directory it found.
// The property "modeReecriture" chooses what it writes: "" the known
// rewrite, "casse" a document that is not well-formed, "rien" nothing (a
// cancelled dialog), "identique" the very bytes it read (OK without a change).

#include <QCoreApplication>
#include <QFile>
#include <QVariant>

#include <pugixml.hpp>

namespace {

void rewrite(pugi::xml_document &exchange)
{
    pugi::xml_node root = exchange.child("ROOT");
    pugi::xml_node function = root.child("FONCTION");
    function.attribute("DUREE").set_value("12,5");
    function.attribute("TITRE").set_value("titre que le programme ignore");
    for (const char *slot : {"ENTREE", "SORTIE", "PARAM"}) {
        while (pugi::xml_node old = function.child(slot))
            function.remove_child(old);
    }
    // The new elements go at the end, after the code sections: the program
    // puts them back in their place.
    function.append_child("ENTREE").append_attribute("NOM") = "Force";
    pugi::xml_node channel = root.child("CANAL");
    for (int i = 0; i < 2 && channel; ++i, channel = channel.next_sibling("CANAL"))
        function.append_child("SORTIE").append_attribute("NOM") = channel.attribute("NOM").value();
    function.append_child("PARAM").append_attribute("NOM") = "7";
    function.append_child("PARAM").append_attribute("NOM") = "x y";
}

} // namespace

extern "C" Q_DECL_EXPORT void LancerIHM(QCoreApplication *application)
{
    application->setProperty("appelsReecriture", application->property("appelsReecriture").toInt() + 1);
    application->setProperty("applicationRecue", application == QCoreApplication::instance());
    const QString directory = application->property("RepFonctions").toString();
    application->setProperty("repertoireRecu", directory);
    const QString mode = application->property("modeReecriture").toString();
    if (mode == QLatin1String("rien"))
        return;
    const QString path = directory + QLatin1String("Echange.xml");
    if (mode == QLatin1String("identique")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return;
        const QByteArray bytes = file.readAll();
        file.seek(0);
        file.write(bytes);
        return;
    }
    if (mode == QLatin1String("casse")) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("<ROOT><FONCTION DUREE=\"1\"");
        return;
    }
    pugi::xml_document exchange;
    if (!exchange.load_file(QFile::encodeName(path).constData()))
        return;
    rewrite(exchange);
    exchange.save_file(QFile::encodeName(path).constData(), "\t");
}
