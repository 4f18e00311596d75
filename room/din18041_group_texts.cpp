#include "room/din18041_group_texts.h"

namespace {

struct GroupA {
    const char* details;
    const char* perception;
    const char* examples;
};

const GroupA kGroupA[] = {
    {"A1 Musik: Räume, in denen vor allem musiziert wird (Proben und Darbietung ohne elektroakustische "
     "Verstärkung). Die Nachhallzeit darf länger sein als bei Sprache, damit Klang und Raumeindruck "
     "entstehen.",
     "Musik klingt voll und trägt; Sprache ist bei der längeren Nachhallzeit weniger deutlich.",
     "Musikunterrichtsräume, Proberäume, Aulen und Säle für Musikdarbietungen."},
    {"A2 Sprache/Vortrag: Räume, in denen überwiegend eine Person zu vielen Zuhörenden spricht, ohne "
     "lebhafte Kommunikation unter den Anwesenden.",
     "Der Vortragende ist auch in den hinteren Reihen gut zu verstehen.",
     "Vortragsräume, Gerichts- und Ratssäle, Gemeindesäle, Hörsäle ohne inklusive Anforderungen."},
    {"A3 Sprache/Vortrag inklusiv: wie A2, jedoch auch für Personen mit eingeschränktem Hörvermögen, für "
     "Sprache in einer Fremdsprache oder für Zuhörende mit Konzentrationsschwierigkeiten.",
     "Sprache bleibt auch bei erhöhtem Anspruch an das Verstehen mühelos verständlich.",
     "Vortrags- und Versammlungsräume mit inklusiver Nutzung, Seniorentreffpunkte."},
    {"A3 Unterricht/Kommunikation: Räume, in denen mehrere Personen gleichzeitig oder im Wechsel "
     "miteinander sprechen.",
     "Gespräche zwischen allen Plätzen gelingen ohne Anstrengung; der Grundgeräuschpegel bleibt niedrig.",
     "Unterrichts- und Seminarräume, Besprechungs- und Konferenzräume, Gruppenräume in Kindertagesstätten."},
    {"A4 Unterricht/Kommunikation inklusiv: wie A3, jedoch für Nutzer mit besonderem Bedarf an "
     "Hörsamkeit (eingeschränktes Hörvermögen, Fremdsprache, Konzentrations- oder Lernschwierigkeiten).",
     "Sprache ist auch für Menschen mit besonderem Bedarf an Hörsamkeit sicher zu verstehen.",
     "Inklusive Unterrichtsräume, Räume für Förderunterricht, Räume der Gehörlosen- und "
     "Schwerhörigenpädagogik."},
    {"A5 Sport: Sport- und Schwimmhallen für den normalen Übungs- und Schulsportbetrieb.",
     "Zurufe und Anweisungen sind im Hallenbetrieb verständlich; der Lärmpegel bleibt erträglich.",
     "Sporthallen, Turnhallen, Schwimmhallen für Schul- und Vereinssport."},
};

const char* const kGroupBExamples[] = {
    "B1: Räume ohne Aufenthaltsqualität, zum Beispiel Lager- und Abstellräume, Technikräume.",
    "B2: Räume zum kurzfristigen Verweilen, zum Beispiel Verkehrsflächen, Treppenhäuser, Foyers, "
    "Ausstellungsräume, Sanitärräume.",
    "B3: Räume zum längerfristigen Verweilen, zum Beispiel Empfangs- und Wartebereiche, Kantinen, "
    "Restaurants, Verkaufsräume, Bibliotheken.",
    "B4: Räume mit Bedarf an Lärmminderung und Raumkomfort, zum Beispiel Büros, Speiseräume, Pausenräume, "
    "Patientenzimmer, Arbeitsräume mit Publikumsverkehr.",
    "B5: Räume mit besonderem Bedarf an Lärmminderung und Raumkomfort, zum Beispiel Großraumbüros, "
    "Callcenter, Mensen, Aufenthaltsräume in Kindertagesstätten, Räume mit lauten Arbeitsabläufen.",
};

} // namespace

CString GetDIN18041GroupADetails(int type) {
    return (type >= 0 && type <= 5) ? CString(kGroupA[type].details) : CString();
}

CString GetDIN18041GroupAPerception(int type) {
    return (type >= 0 && type <= 5) ? CString(kGroupA[type].perception) : CString();
}

CString GetDIN18041GroupAExamples(int type) {
    return (type >= 0 && type <= 5) ? CString(kGroupA[type].examples) : CString();
}

CString GetDIN18041GroupBExamples(int type) {
    return (type >= 0 && type <= 4) ? CString(kGroupBExamples[type]) : CString();
}
