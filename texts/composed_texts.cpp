#include "texts/composed_texts.h"

#include <initializer_list>

namespace {

// Fragment sequences that several texts share.
const char* const kEnglishWizard[] = {
    "Welcome to the easy measurement wizard.\n\nThis step-by-step measurement wizard will guide through to "
    "the measurement of reverberation time.\n",
    "\nThis measurement requires the following steps:\n",
    "1) Connection of loudspeaker/microphone and positioning\n",
    "2) Selection of path to store the results\n",
    "3) Optional calibrating\n",
    "4) Guided adjustment of volume and gain\n",
    "\nAll other parameters are set automatically.\n",
};
const char* const kItalianWizard[] = {
    "Benvenuto nella procedura di misurazione guidata.\n\nQuesta procedura di misurazione passo-passo ti "
    "guiderà attraverso la misura del tempo di riverbero.\n",
    "\nQuesta misurazione richiede i seguenti passi:\n",
    "1) Collegamento e posizionamento del altoparlante microfono\n",
    "2) Selezione del percorso dove memorizzare i risultati\n",
    "3) Calibrazione opzionale\n",
    "4) Regolazione guidata di volume e guadagno\n",
    "\nTutti gli altri valori sono impostati automaticamente.\n",
};
const char* const kGermanWizard[] = {
    "Willkommen beim Assistenten zur Messung der Nachhallzeit.\n\nDieser Assistent führt Sie schrittweise "
    "durch die Messung.\n",
    "\nFür eine Messung sind folgende Schritte notwendig:\n",
    "1) Sinnvolle Aufstellung der Lautsprecher und Mikrofone\n",
    "2) Auswahl des Pfades auf Ihrer Festplatte, um die Ergebnisse abzuspeichern\n",
    "3) Optionale Kalibrierung, um absolute Schallpegel zu erfassen\n",
    "4) Programmgeführte Einstellung von Lautstärke und Eingangsempfindlichkeit\n",
    "\nAlle anderen Einstellungen führt das Programm selbständig durch.\n",
};
const char* const kEnglishWarning[] = {
    "You will now here a sine tone with 1kHz. Please adjust the analog volume very carefully.\nYou will need "
    "maximum level but with low distortion.\n",
    "!!!! High volume can easly damage your equipment !!!!\n !!!! Wear ear protection !!!!\n",
};
const char* const kItalianWarning[] = {
    "Ora ascolterai un tono sinusoidale a 1 kHz.Per favore regola il volume analogico molto "
    "attentamente.\nAvrai bisogno del massimo livello indistorto.\n",
    "!!!! Un volume alto può facilmente danneggiare la strumentazione !!!!\n !!!! Indossa cuffie protettive "
    "!!!!\n",
};

CString Join(std::initializer_list<const char*> fragments) {
    CString s;
    for (const char* f : fragments)
        s += f;
    return s;
}

CString EnglishText(int id) {
    switch (id) {
    case 1:
        return Join({kEnglishWizard[0], kEnglishWizard[1], kEnglishWizard[2], kEnglishWizard[3],
                     kEnglishWizard[4], kEnglishWizard[5], kEnglishWizard[6]});
    case 3:
        return CString("Assistant is already running. Do you want to abort it?");
    case 4:
        return CString(
            "Do you want to calibrate the measurement chain?\nThis step is optional, but helps to analyze "
            "the ambient noise.\nIn case the system is already calibrated select 'No'\nFor calibration, "
            "please connect the sound level calibrator to the mic and press OK");
    case 5:
        return CString(
            "We will now measure the ambient noise level. Please reduce any noise sources if possible.\ne.g. "
            "close windows/doors or shutdown air conditioning systems\nThe measurement will take 5s-60s.\nIf "
            "you are ready press 'OK'.\n\nSelect 'cancel' to skip this step.");
    case 6:
        return Join({kEnglishWarning[0], kEnglishWarning[1]});
    case 7:
        return CString("If the level is adjusted and both meters are green press 'OK' to continue\n");
    case 8:
        return CString("Sorry, I can't find the sine signal. Please check the connections or mixer settings");
    case 9:
        return CString("The sine signal is not clean. THD+N (%.2fdB %.3f%%) is too low. Please check your "
                       "setup. It might be caused by distortion or other noise sources.");
    case 10:
        return CString("The input level is too high, which might cause clipping. Please reduce the input "
                       "gain (not the volume) and repeat\n");
    case 11:
        return CString("The sine signal level is too low. We need at least %.1fdB headroom against the noise "
                       "floor. Please shut down any noise sources or increase the signal level. The current "
                       "headroom is %0.1fdB");
    case 16:
        return CString(
            "No valid impulse response available.\nPlease start a measurement first or load a file.");
    case 17:
        return CString("Can't open file for reading");
    case 18:
        return CString("Can't open file for writing");
    case 20:
        return CString(
            "Folder contains no subfolder with saved impulse respones.\nSearch for 'impulse.wav' aborted'");
    case 21:
        return CString(".wav files contain invalid number of channels");
    case 22:
        return CString(".wav files use different sample rates");
    case 26:
        return Join({kEnglishWizard[0], kEnglishWizard[1], "1) Connection of the microphone\n",
                     kEnglishWizard[3], kEnglishWizard[4],
                     "4) Start of the acoustic shock with pistol, ballon etc.\n", kEnglishWizard[6]});
    case 27:
        return Join({kEnglishWizard[0], kEnglishWizard[1], kEnglishWizard[2], kEnglishWizard[3],
                     kEnglishWizard[4], kEnglishWizard[5], kEnglishWizard[6]});
    case 30:
        return Join({kEnglishWizard[0], kEnglishWizard[1], kEnglishWizard[2], kEnglishWizard[3],
                     kEnglishWizard[4], kEnglishWizard[5], kEnglishWizard[6]});
    case 31:
        return Join({kEnglishWarning[0], kEnglishWarning[1]});
    default:
        return CString();
    }
}

CString GermanText(int id) {
    switch (id) {
    case 1:
        return Join({kGermanWizard[0], kGermanWizard[1], kGermanWizard[2], kGermanWizard[3], kGermanWizard[4],
                     kGermanWizard[5], kGermanWizard[6]});
    case 3:
        return CString("Der Assistent läuft bereits. Möchten Sie Ihn abbrechen?");
    case 4:
        return CString("Möchten Sie die Messung kalibrieren?\nDieser Schritt ist optional, aber hilfreich um "
                       "die Hintergrundgeräusche besser abzuschätzen.\nFalls das System bereits kalibriert "
                       "ist, wählen Sie 'Nein'\nFür eine Kalibrierung verbinden Sie den Kalibrator mit dem "
                       "Mikrofon und wählen Sie 'Ja'");
    case 5:
        return CString(
            "Es wird jetzt das Hintergrundrauschen vermessen. Bitte verringern Sie den Geräuschpegel soweit "
            "wie möglich.\nz.B. Schließen Sie die Fenster oder Türen, schalten Sie die Klimaanlage ab. "
            "usw.\nDie Messung dauert etwa 5s-60s.\nWenn Sie bereit sind, drücken Sie 'OK'.\n\nWählen Sie "
            "'Abbrechen', um diesen Schritt zu überspringen.");
    case 6:
        return Join({"Sobald Sie OK drücken hören Sie ein Ton der Frequenz 1kHz.\nStellen Sie dabei den "
                     "Pegel so ein, dass sowohl der Pegelmesser (RMS) als auch der Klirrfaktor (THD+N) grün "
                     "angezeigt werden.\n",
                     "Bitte stellen Sie die Lautstärke des Lautsprechers SEHR vorsichtig ein.\nDer "
                     "Schallpegel sollte im Rahmen der Leistungsfähigkeit der Lautsprecher so hoch wie "
                     "möglich sein.\nEs dürfen aber keine Übersteuerungen auftreten\n",
                     "!!!! Zu hohe Pegel können Ihre Lautsprecher oder Verstärker zerstören!!!\n!!! "
                     "Verwenden Sie Gehörschutz für Ihre Ohren !!!\n",
                     "\n",
                     "Beginnen Sie zunächst mit geringer Lautstärke und erhöhen Sie diese sehr "
                     "vorsichtig.\nEin zu hoher Pegel kann Ihre Lautsprecher oder Verstärker zerstören.\n",
                     "Da wir als Hersteller keinen Einfluss auf diese Einstellung haben, können wir für "
                     "Defekte aufgrund zu hoher Pegel keine Haftung übernehmen.\n\nWählen Sie Abbrechen, um "
                     "diesen Schritt zu überspringen."});
    case 7:
        return CString("Wenn Sie den Pegel korrekt eingestellt haben und beide Meßbalken grün sind drücken "
                       "Sie 'OK' um fortzufahren\n");
    case 8:
        return CString("Das Sinuston konnte nicht erkannt werden.\nBitte überprüfen Sie die Verkabelung oder "
                       "die Mixer-Einstellungen der Soundkarte.");
    case 9:
        return CString(
            "Das Signal ist stark verzerrt. THD+N (%.2fdB %.3f%%) ist zu gering.\nBitte überprüfen Sie den "
            "Aufbau. Übersteuerungen oder Störquellen können die Ursache sein.");
    case 10:
        return CString("Der Eingangspegel ist zu hoch. Bitte reduzieren Sie die Verstärkung des "
                       "Mikrofonverstärkers. Die Lautstärke sollte nicht verändert werden.\n");
    case 11:
        return CString("Der Signalpegel ist zu niedrig. Sie benötigen einen Abstand von mind. %.1fdB "
                       "gegenüber dem Grundrauschen.\nBitte reduzieren Sie die Rauschquellen oder erhöhen "
                       "den Signalpegel.\nDer gemessene Störabstand ist %0.1fdB");
    case 16:
        return CString("Es ist keine Impulsantwort verfügbar.\nSie können diese direkt messen oder aus einer "
                       "Datei laden.\n");
    case 17:
        return CString("Die Datei kann zum Lesen nicht geöffnet werden");
    case 18:
        return CString("Die Datei kann zum Schreiben nicht geöffnet werden");
    case 20:
        return CString("Dieses Verzeichnis enthält keine Dateien mit gespeicherten Impulsantworten.\nSuche "
                       "nach 'impulse.wav' abgebrochen'");
    case 21:
        return CString(".wav Dateien haben eine ungültige Anzahl von Kanälen");
    case 22:
        return CString(".wav Dateien haben unterschiedliche Abtastraten");
    case 26:
        return Join({kGermanWizard[0], kGermanWizard[1], "1) Sinnvolle Aufstellung der Mikrofone\n",
                     kGermanWizard[3], kGermanWizard[4],
                     "4) Auslösen des Knalls mittels Pistole, Ballon oder Klatsche\n", kGermanWizard[6]});
    case 27:
        return Join({"Willkommen beim Assistenten zur Messung der Nachhallzeit.\nDie Messung erfolgt durch "
                     "abgeschaltetes Rauschen.\nDieser Assistent führt Sie schrittweise durch die Messung.\n",
                     kGermanWizard[1], kGermanWizard[2], kGermanWizard[3], kGermanWizard[4], kGermanWizard[5],
                     kGermanWizard[6]});
    case 30:
        return Join({"Willkommen beim Assistenten zur Messung der Dämpfung zwischen einem Sende und einem "
                     "Empfangsraum.\nDie Messung erfolgt mit 2 Mikrofonen\n",
                     "Im Senderaum befindet sich der Lautsprecher und ein Mikrofon auf Kanal 1\n",
                     "Im Empfangsraum befindet sich das zweite Mikrofon auf Kanal 2\n",
                     "Aus der Differenz der beiden Signale wird die frequenzabhängige Übertragungsfunktion "
                     "ermittelt\n",
                     "\n\n",
                     "Achtung: Stellen Sie die Eingangsempfindlichkeit der beiden Mikrofone so ein, daß "
                     "beide den gleichen Pegel liefern.\n Am einfachsten können Sie das mit einem "
                     "Schallpegelkalibrator erreichen.\n",
                     kGermanWizard[1], "1) Kalibrierung der Mikrofone vorab.\n", kGermanWizard[3],
                     "3) Auswahl des Frequenzbereichs\n", kGermanWizard[6]});
    case 31:
        return Join(
            {"Sie hören jetzt die verschiedenen Meßsignale.\nBitte stellen Sie die Lautstärke des "
             "Lautsprechers SEHR vorsichtig ein.\n Der Schallpegel sollte im Rahmen der Leistungsfähigkeit "
             "der Lautsprecher so hoch wie möglich sein.\n Es dürfen aber keine Übersteuerungen auftreten\n",
             "!!!! Zu hohe Pegel können Ihre Lautsprecher oder Verstärker zerstören!!!\n !!! Verwenden Sie "
             "Gehörschutz für Ihre Ohren !!!\n"});
    default:
        return CString();
    }
}

CString ItalianText(int id) {
    switch (id) {
    case 1:
        return Join({kItalianWizard[0], kItalianWizard[1], kItalianWizard[2], kItalianWizard[3],
                     kItalianWizard[4], kItalianWizard[5], kItalianWizard[6]});
    case 3:
        return CString("Assistente in esecuzione.Vuoi fermarlo?");
    case 4:
        return CString(
            "Vuoi calibrare la catena di misura?\nQuesto passo è opzionale, ma aiuta ad analizzare il rumore "
            "ambientale.\nIn caso il sistema sia già calilbrato seleziona 'No'\nPer la calibrazione, per "
            "favore collega il calibratore del livello sonoro al microfono e premi OK");
    case 5:
        return CString("Ora misureremo il livello del rumore ambientale. Per favore riduci ogni fonte di "
                       "rumore se possibile.\nes. chiudi finestre/porte o spegni sistemi di "
                       "condizionamento\nLa misura durerà 5s-60s.\nSe sei pronto premi 'OK'");
    case 6:
        return Join({kItalianWarning[0], kItalianWarning[1]});
    case 7:
        return CString("Se il livello è stato regolato and entrambi gli indicatori sono verdi premi 'OK' per "
                       "continuare \n");
    case 8:
        return CString("Attenzione, non trovo la sinusoide. Per favore verifica i collegamenti o le "
                       "impostazioni del mixer della scheda audio");
    case 9:
        return CString("La sinusoide non è pulita. THD+N (%.2fdB %.3f%%) è troppo basso. Per favore verifica "
                       "le impostazioni. Potrebbe essere causato da distorsione o altre sorgenti di rumore.");
    case 10:
        return CString("Il livello di ingresso è troppo alto, ciò potrebbe causare saturazione. Per favore "
                       "riduci il guadagno di ingresso (non il volume) e ripeti\n");
    case 11:
        return CString("La sinusoide è troppo bassa.E'necessario al minimo %.1fdB di headroom rispetto al "
                       "rumore di fondo. Per favore spegni ogni sorgente di rumore o aumenta il livello di "
                       "segnale. L'headroom attuale è di %0.1fdB");
    case 16:
        return CString(
            "Nessuna risposta all'impulso valida.\nPer favore inizia prima una misura o carica un file.");
    case 17:
        return CString("Non riesco ad aprire il file per leggerlo");
    case 18:
        return CString("Non riesco ad aprire il file per scriverlo");
    case 20:
        return CString("La cartella no contiene sottocartelle con risposte all'impulso salvate.\nRicerca di "
                       "'impulse.wav' abortita'");
    case 21:
        return CString("I file .wav contengono un numero di canali invalido");
    case 22:
        return CString("I file .wav usano differenti frequenze di campionamento");
    case 26:
        return Join({kItalianWizard[0], kItalianWizard[1], "1) Collegamento del microfono\n",
                     kItalianWizard[3], kItalianWizard[4],
                     "4) Inizio dello shock acustico con pistola, pallone etc.\n", kItalianWizard[6]});
    case 27:
        return Join({kItalianWizard[0], kItalianWizard[1], kItalianWizard[2], kItalianWizard[3],
                     kItalianWizard[4], kItalianWizard[5], kItalianWizard[6]});
    case 30:
        return Join({kItalianWizard[0], kItalianWizard[1], kItalianWizard[2], kItalianWizard[3],
                     kItalianWizard[4], kItalianWizard[5], kItalianWizard[6]});
    case 31:
        return Join({kItalianWarning[0], kItalianWarning[1]});
    default:
        return CString();
    }
}

} // namespace

bool IsComposedTextId(int id) {
    switch (id) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
    case 22:
    case 26:
    case 27:
    case 30:
    case 31:
        return true;
    default:
        return false;
    }
}

CString GetComposedText(int id, int language) {
    if (!IsComposedTextId(id))
        return CString();
    // German and Italian have texts of their own; every other language reads the English one.
    if (language == 1)
        return GermanText(id);
    if (language == 2)
        return ItalianText(id);
    return EnglishText(id);
}
