<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>ErrorAdvice</name>
    <message>
        <source>Start the simulator with FSUIPC, FlightGear with the Kestrova add-on, or kestrova-sim, then press Connect again.</source>
        <translation>Avvia il simulatore con FSUIPC, FlightGear con l&apos;add-on di Kestrova o kestrova-sim, poi premi di nuovo Connetti.</translation>
    </message>
    <message>
        <source>End the recording with the end hot key in the simulator, then connect again.</source>
        <translation>Termina la registrazione con il tasto di fine nel simulatore, poi connettiti di nuovo.</translation>
    </message>
    <message>
        <source>Load the planner&apos;s navlog in Open Flight and choose the planner that made it.</source>
        <translation>Carica il navlog del planner in Apri volo e scegli il planner che l&apos;ha prodotto.</translation>
    </message>
    <message>
        <source>Open the log prepared for this flight, or record one waypoint for each checkpoint of the log.</source>
        <translation>Apri il log preparato per questo volo, o registra un waypoint per ogni checkpoint del log.</translation>
    </message>
    <message>
        <source>Check that the plan file was made by the planner chosen under From.</source>
        <translation>Controlla che il file del piano sia stato prodotto dal planner scelto in Da.</translation>
    </message>
    <message>
        <source>Check that a mail program is installed and set as the desktop&apos;s mail program (xdg-email must find it); the reason is on standard error.</source>
        <translation>Controlla che un programma di posta sia installato e impostato come programma di posta del desktop (xdg-email deve trovarlo); il motivo è nello standard error.</translation>
    </message>
    <message>
        <source>Voli.cds could not be read at start: move it aside or restore a copy from backups/, then start Kestrova again.</source>
        <translation>Non è stato possibile leggere Voli.cds all&apos;avvio: spostalo altrove o ripristina una copia da backups/, poi riavvia Kestrova.</translation>
    </message>
    <message>
        <source>Check that the file exists and that you may read it.</source>
        <translation>Controlla che il file esista e che tu possa leggerlo.</translation>
    </message>
    <message>
        <source>Check that the folder exists, that you may write to it and that the disk is not full.</source>
        <translation>Controlla che la cartella esista, che tu possa scriverci e che il disco non sia pieno.</translation>
    </message>
</context>
<context>
    <name>FlightType</name>
    <message>
        <source>Business</source>
        <translation>Affari</translation>
    </message>
    <message>
        <source>Touristic</source>
        <translation>Turistico</translation>
    </message>
    <message>
        <source>National</source>
        <translation>Nazionale</translation>
    </message>
    <message>
        <source>International</source>
        <translation>Internazionale</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informazione</translation>
    </message>
    <message>
        <source>Insert Flight ID</source>
        <translation>Inserisci l&apos;ID del volo</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Oops no file loaded or unknown</source>
        <translation>Ops, nessun file caricato o file sconosciuto</translation>
    </message>
    <message>
        <source>Points recorded with FSimulator not equals FlightPlan points</source>
        <translation>I punti registrati con FSimulator non corrispondono ai punti del piano di volo</translation>
    </message>
    <message>
        <source>Attention with Fuel</source>
        <translation>Attenzione al carburante</translation>
    </message>
    <message>
        <source>FS not Running</source>
        <translation>FS non è in esecuzione</translation>
    </message>
    <message>
        <source>Bad File Format. Check It!</source>
        <translation>Formato del file errato. Controllalo!</translation>
    </message>
    <message>
        <source>Error sending mail</source>
        <translation>Errore nell&apos;invio della mail</translation>
    </message>
    <message>
        <source>Not implemeted</source>
        <translation>Non implementato</translation>
    </message>
    <message>
        <source>ClientDataSet1: Cannot perform this operation on a closed dataset</source>
        <translation>ClientDataSet1: impossibile eseguire questa operazione su un dataset chiuso</translation>
    </message>
    <message>
        <source>The log has been changed. Save the changes?</source>
        <translation>Il log è stato modificato. Salvare le modifiche?</translation>
    </message>
    <message>
        <source>Clear recent files list?</source>
        <translation>Svuotare l&apos;elenco dei file recenti?</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid integer value</source>
        <translation>&apos;%s&apos; non è un numero intero valido</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid time</source>
        <translation>&apos;%s&apos; non è un orario valido</translation>
    </message>
    <message>
        <source>Cannot open file %s</source>
        <translation>Impossibile aprire il file %s</translation>
    </message>
    <message>
        <source>Cannot create file %s</source>
        <translation>Impossibile creare il file %s</translation>
    </message>
    <message>
        <source>Unable to write to %s</source>
        <translation>Impossibile scrivere in %s</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid floating point value</source>
        <translation>&apos;%s&apos; non è un numero decimale valido</translation>
    </message>
    <message>
        <source>File %s is busy: another program is using it, try again</source>
        <translation>Il file %s è occupato: un altro programma lo sta usando, riprova</translation>
    </message>
    <message>
        <source>File %s is too large: the limit is 64 MB</source>
        <translation>Il file %s è troppo grande: il limite è 64 MB</translation>
    </message>
    <message>
        <source>Line %s is missing from %s</source>
        <translation>Manca la riga %s in %s</translation>
    </message>
    <message>
        <source>Altamarinola Reporter 2002 --&gt;Connected with </source>
        <translation>Altamarinola Reporter 2002 --&gt;Connesso con </translation>
    </message>
    <message>
        <source>Altamarinola Reporter 2002 --&gt;file prepared by thread</source>
        <translation>Altamarinola Reporter 2002 --&gt;file preparato dal thread</translation>
    </message>
    <message>
        <source>Altamarinola Reporter 2002 --&gt;error in thread FS2000</source>
        <translation>Altamarinola Reporter 2002 --&gt;errore nel thread FS2000</translation>
    </message>
    <message>
        <source>A flight recorder is already running</source>
        <translation>Un registratore di volo è già in funzione</translation>
    </message>
    <message>
        <source>Floating point division by zero</source>
        <translation>Divisione per zero in virgola mobile</translation>
    </message>
    <message>
        <source>Invalid floating point operation</source>
        <translation>Operazione in virgola mobile non valida</translation>
    </message>
    <message>
        <source>Select Plan</source>
        <translation>Seleziona il piano</translation>
    </message>
    <message>
        <source>Conversion Block</source>
        <translation>Blocco di conversione</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connessione</translation>
    </message>
    <message>
        <source>DBFlights</source>
        <translation>Archivio voli</translation>
    </message>
    <message>
        <source>Pilot Informations</source>
        <translation>Informazioni sul pilota</translation>
    </message>
</context>
<context>
    <name>kestrova</name>
    <message>
        <source>usage: kestrova [--settings INIFILE] [--workdir DIR] [--desktop] [FILE...]
       kestrova --help | --version

FILE: a plan (*.fpf FlightPlanner, *.flt WinPlanner) opens in Convert Flight, ready
to convert; a navlog text (*.txt, *.pln) in Open Flight; any other file (Report.log)
in Review Flight. When Kestrova runs already, the files go to the running window.

The data files (Report.log, FS98.log, Voli.cds) are those of the working folder:
--workdir DIR when given; else, with --desktop (as the desktop menu starts it),
$XDG_DATA_HOME/kestrova (~/.local/share/kestrova), made on first use; else the
current directory.
The settings file is --settings INIFILE, else Kestrova.INI beside the executable when it
stands there or that folder is writable, else $XDG_CONFIG_HOME/kestrova/Kestrova.INI
(~/.config/kestrova/Kestrova.INI by default).
</source>
        <translation>uso: kestrova [--settings FILEINI] [--workdir CARTELLA] [--desktop] [FILE...]
     kestrova --help | --version

FILE: un piano (*.fpf FlightPlanner, *.flt WinPlanner) si apre in Converti volo, pronto
da convertire; un testo di navlog (*.txt, *.pln) in Apri volo; ogni altro file (Report.log)
in Rivedi volo. Se Kestrova è già in esecuzione, i file vanno alla finestra aperta.

I file dei dati (Report.log, FS98.log, Voli.cds) sono quelli della cartella di lavoro:
--workdir CARTELLA se indicata; altrimenti, con --desktop (come lo avvia il menu del
desktop), $XDG_DATA_HOME/kestrova (~/.local/share/kestrova), creata al primo uso;
altrimenti la cartella corrente.
Il file delle impostazioni è --settings FILEINI, altrimenti Kestrova.INI accanto
all&apos;eseguibile se c&apos;è o se quella cartella è scrivibile, altrimenti
$XDG_CONFIG_HOME/kestrova/Kestrova.INI (~/.config/kestrova/Kestrova.INI di norma).
</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 richiede un valore</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>opzione sconosciuta &apos;%1&apos;</translation>
    </message>
    <message>
        <source>The working folder %1 does not exist.</source>
        <translation>La cartella di lavoro %1 non esiste.</translation>
    </message>
    <message>
        <source>Neither XDG_DATA_HOME nor HOME names a folder.</source>
        <translation>Né XDG_DATA_HOME né HOME indicano una cartella.</translation>
    </message>
    <message>
        <source>Cannot create the flights folder %1.</source>
        <translation>Impossibile creare la cartella dei voli %1.</translation>
    </message>
    <message>
        <source>Cannot enter the folder %1.</source>
        <translation>Impossibile entrare nella cartella %1.</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::AltitudeChart</name>
    <message>
        <source>Altitudes</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>Checkpoint</source>
        <translation>Checkpoint</translation>
    </message>
    <message>
        <source>Altitude (ft)</source>
        <translation>Quota (ft)</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::FlightsModel</name>
    <message>
        <source>DESCRIPTION</source>
        <translation>DESCRIZIONE</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::Language</name>
    <message>
        <source>As the desktop</source>
        <translation>Come il desktop</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::NavigationBar</name>
    <message>
        <source>Kestrova 2000</source>
        <translation>Kestrova 2000</translation>
    </message>
    <message>
        <source>OverView</source>
        <translation>Panoramica</translation>
    </message>
    <message>
        <source>Pilot Information</source>
        <translation>Dati del pilota</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Manage Flights</source>
        <translation>Gestione voli</translation>
    </message>
    <message>
        <source>Open Flight</source>
        <translation>Apri volo</translation>
    </message>
    <message>
        <source>Review Flight</source>
        <translation>Rivedi volo</translation>
    </message>
    <message>
        <source>Convert Flight</source>
        <translation>Converti volo</translation>
    </message>
    <message>
        <source>DB Flights</source>
        <translation>Archivio voli</translation>
    </message>
    <message>
        <source>Connection with FS</source>
        <translation>Simulatore FS</translation>
    </message>
    <message>
        <source>Connection to FS</source>
        <translation>Connessione a FS</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TAboutBox</name>
    <message>
        <source>About</source>
        <translation>Informazioni su Kestrova</translation>
    </message>
    <message>
        <source>Report and Conversion Application for FlightSimulator FS98-FS2000</source>
        <translation>Applicazione di report e conversione per FlightSimulator FS98-FS2000</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFAbout</name>
    <message>
        <source>Thanks to:</source>
        <translation>Grazie a:</translation>
    </message>
    <message>
        <source>The authors of the FSUIPC module,</source>
        <translation>gli autori del modulo FSUIPC,</translation>
    </message>
    <message>
        <source>who opened the simulator to other programs,</source>
        <translation>che hanno aperto il simulatore agli altri programmi,</translation>
    </message>
    <message>
        <source>The authors of its conversion to the client library</source>
        <translation>gli autori della sua conversione nella libreria client</translation>
    </message>
    <message>
        <source>through which this program talks to the simulator,</source>
        <translation>tramite la quale questo programma dialoga con il simulatore,</translation>
    </message>
    <message>
        <source>The staff and all pilots of Altamarinola for encouragement</source>
        <translation>lo staff e tutti i piloti di Altamarinola per l&apos;incoraggiamento</translation>
    </message>
    <message>
        <source>Contact the Autor</source>
        <translation>Contatta l&apos;autore</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFConnection</name>
    <message>
        <source>Resume Broken Connection?</source>
        <translation>Riprendere la connessione interrotta?</translation>
    </message>
    <message>
        <source>Connect to FSim</source>
        <translation>Connetti a FSim</translation>
    </message>
    <message>
        <source>View Graph </source>
        <translation>Mostra il grafico </translation>
    </message>
    <message>
        <source>View Generated File</source>
        <translation>Mostra il file generato</translation>
    </message>
    <message>
        <source>Flight record</source>
        <translation>Registrazione del volo</translation>
    </message>
    <message>
        <source>Recording: press the waypoint hot key at each checkpoint, the end hot key at the end</source>
        <translation>Registrazione in corso: premi il tasto rapido del waypoint a ogni checkpoint e il tasto di fine alla fine</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFConvert</name>
    <message>
        <source>All files (*.*)|*.*|FlightPlanner(*.fpf)|*.fpf|WinPlanner(*.*)|*.flt</source>
        <translation>Tutti i file (*.*)|*.*|FlightPlanner(*.fpf)|*.fpf|WinPlanner(*.*)|*.flt</translation>
    </message>
    <message>
        <source>Load Plan to convert</source>
        <translation>Carica il piano da convertire</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>View File</source>
        <translation>Mostra il file</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Da</translation>
    </message>
    <message>
        <source>To</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Converti</translation>
    </message>
    <message>
        <source>Plan and route view</source>
        <translation>Vista del piano e della rotta</translation>
    </message>
    <message>
        <source>Converted to %1</source>
        <translation>Convertito in %1</translation>
    </message>
    <message>
        <source>%1 written</source>
        <translation>%1 scritto</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFDBVoli</name>
    <message>
        <source>First record</source>
        <translation>Primo record</translation>
    </message>
    <message>
        <source>Prior record</source>
        <translation>Record precedente</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Record successivo</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Ultimo record</translation>
    </message>
    <message>
        <source>Insert record</source>
        <translation>Inserisci un record</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>Elimina il record</translation>
    </message>
    <message>
        <source>Edit record</source>
        <translation>Modifica il record</translation>
    </message>
    <message>
        <source>Post edit</source>
        <translation>Conferma la modifica</translation>
    </message>
    <message>
        <source>Cancel edit</source>
        <translation>Annulla la modifica</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Export flights</source>
        <translation>Esporta i voli</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>File CSV (*.csv)</translation>
    </message>
    <message>
        <source>Save To Report.log</source>
        <translation>Salva in Report.log</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Esporta...</translation>
    </message>
    <message>
        <source>Export the flights shown as CSV</source>
        <translation>Esporta in CSV i voli mostrati</translation>
    </message>
    <message>
        <source>Flights</source>
        <translation>Voli</translation>
    </message>
    <message>
        <source>Type of flight</source>
        <translation>Tipo di volo</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Ordine</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message>
        <source>Quick Find</source>
        <translation>Ricerca rapida</translation>
    </message>
    <message>
        <source>Navigation log</source>
        <translation>Log di navigazione</translation>
    </message>
    <message>
        <source>Flight: closed</source>
        <translation>Volo: chiuso</translation>
    </message>
    <message>
        <source>no record</source>
        <translation>nessun record</translation>
    </message>
    <message>
        <source>record %1 of %2</source>
        <translation>record %1 di %2</translation>
    </message>
    <message>
        <source>Flight: browse, </source>
        <translation>Volo: consultazione, </translation>
    </message>
    <message>
        <source>Flight: edit, </source>
        <translation>Volo: modifica, </translation>
    </message>
    <message>
        <source>Flight: insert</source>
        <translation>Volo: inserimento</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Eliminare il record?</translation>
    </message>
    <message numerus="yes">
        <source>%n flight(s) exported to %1</source>
        <translation>
            <numerusform>%n volo esportato in %1</numerusform>
            <numerusform>%n voli esportati in %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Report.log written</source>
        <translation>Report.log scritto</translation>
    </message>
    <message>
        <source>Flight changed elsewhere</source>
        <translation>Volo modificato altrove</translation>
    </message>
    <message>
        <source>Flight %1 was deleted in another copy of the program since you began to edit it.</source>
        <translation>Il volo %1 è stato eliminato in un&apos;altra copia del programma da quando hai iniziato a modificarlo.</translation>
    </message>
    <message>
        <source>Flight %1 was changed in another copy of the program since you began to edit it.</source>
        <translation>Il volo %1 è stato modificato in un&apos;altra copia del programma da quando hai iniziato a modificarlo.</translation>
    </message>
    <message>
        <source>Store your edit as a new flight, or drop it?</source>
        <translation>Archiviare la tua modifica come nuovo volo, o scartarla?</translation>
    </message>
    <message>
        <source>Keep the other version, or overwrite it with your edit?</source>
        <translation>Tenere l&apos;altra versione, o sovrascriverla con la tua modifica?</translation>
    </message>
    <message>
        <source>Store as a new flight</source>
        <translation>Archivia come nuovo volo</translation>
    </message>
    <message>
        <source>Overwrite it</source>
        <translation>Sovrascrivila</translation>
    </message>
    <message>
        <source>Drop my edit</source>
        <translation>Scarta la mia modifica</translation>
    </message>
    <message>
        <source>Keep the other version</source>
        <translation>Tieni l&apos;altra versione</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFMain</name>
    <message>
        <source>Flights folder: %1</source>
        <translation>Cartella dei voli: %1</translation>
    </message>
    <message>
        <source>Report.log, FS98.log and Voli.cds are kept in this folder</source>
        <translation>Report.log, FS98.log e Voli.cds stanno in questa cartella</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Open &amp;Navlog...</source>
        <translation>Apri &amp;navlog...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>&amp;Open Log...</source>
        <translation>&amp;Apri log...</translation>
    </message>
    <message>
        <source>Open &amp;Plan to Convert...</source>
        <translation>Apri &amp;piano da convertire...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+P</source>
        <translation>Ctrl+Shift+P</translation>
    </message>
    <message>
        <source>&amp;Save Log</source>
        <translation>&amp;Salva log</translation>
    </message>
    <message>
        <source>Save Log &amp;As...</source>
        <translation>Salva log &amp;con nome...</translation>
    </message>
    <message>
        <source>&amp;Export Flights...</source>
        <translation>&amp;Esporta voli...</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Visualizza</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Lingua</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>Kestrova &amp;Manual</source>
        <translation>&amp;Manuale di Kestrova</translation>
    </message>
    <message>
        <source>&amp;About Kestrova 2000</source>
        <translation>&amp;Informazioni su Kestrova 2000</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Informazioni su &amp;Qt</translation>
    </message>
    <message>
        <source>The language changes at the next start.</source>
        <translation>La lingua cambia al prossimo avvio.</translation>
    </message>
    <message>
        <source>The manual is not installed here: see &quot;man kestrova&quot; or README.md in the sources.</source>
        <translation>Il manuale non è installato qui: vedi &quot;man kestrova&quot; o README.md nei sorgenti.</translation>
    </message>
    <message>
        <source>No program opens %1: install a text viewer, or see &quot;man kestrova&quot;.</source>
        <translation>Nessun programma apre %1: installa un visualizzatore di testo, o vedi &quot;man kestrova&quot;.</translation>
    </message>
    <message>
        <source>Manual opened: %1</source>
        <translation>Manuale aperto: %1</translation>
    </message>
    <message>
        <source>%1 ready to convert</source>
        <translation>%1 pronto da convertire</translation>
    </message>
    <message>
        <source>%1 loaded: choose its planner and press Prepare Log</source>
        <translation>%1 caricato: scegli il suo planner e premi Prepara il log</translation>
    </message>
    <message>
        <source>%1 opened</source>
        <translation>%1 aperto</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFOverView</name>
    <message>
        <source>A new integrated Flight Simulator log Reporter</source>
        <translation>Un nuovo sistema integrato per i log di volo di Flight Simulator</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFPilot</name>
    <message>
        <source>Pilot Name </source>
        <translation>Nome del pilota </translation>
    </message>
    <message>
        <source>Pilot Id</source>
        <translation>ID del pilota</translation>
    </message>
    <message>
        <source>Pilot #</source>
        <translation>N. del pilota</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>The language changes at the next start.</source>
        <translation>La lingua cambia al prossimo avvio.</translation>
    </message>
    <message>
        <source>Pilot information saved: the next log carries it</source>
        <translation>Dati del pilota salvati: il prossimo log li riporta</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFSelect</name>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>File di testo (*.txt)</translation>
    </message>
    <message>
        <source>Planner (*.pln)</source>
        <translation>Piani del planner (*.pln)</translation>
    </message>
    <message>
        <source>Planner</source>
        <translation>Planner di volo</translation>
    </message>
    <message>
        <source>Save To DbFlights</source>
        <translation>Salva in archivio</translation>
    </message>
    <message>
        <source>Navlog file</source>
        <translation>File del navlog</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Cerca il file</translation>
    </message>
    <message>
        <source>Prepare Log</source>
        <translation>Prepara il log</translation>
    </message>
    <message>
        <source>Navigation log</source>
        <translation>Log di navigazione</translation>
    </message>
    <message>
        <source>Report.log written; flight %1 stored</source>
        <translation>Report.log scritto; volo %1 archiviato</translation>
    </message>
    <message>
        <source>Report.log written</source>
        <translation>Report.log scritto</translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFView</name>
    <message>
        <source>Text Files (*.txt);;ACS-GPS (*.prg);;Report log (*.log);;FS2000 plan (*.pln);;All Files (*.*)</source>
        <translation>File di testo (*.txt);;ACS-GPS (*.prg);;Log di report (*.log);;Piano FS2000 (*.pln);;Tutti i file (*.*)</translation>
    </message>
    <message>
        <source>Log text</source>
        <translation>Testo del log</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Apri un file</translation>
    </message>
    <message>
        <source>New file</source>
        <translation>Nuovo file</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Send Log</source>
        <translation>Invia il log</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Carattere:</translation>
    </message>
    <message>
        <source>Select Font</source>
        <translation>Scegli il carattere</translation>
    </message>
    <message>
        <source>FontSize:</source>
        <translation>Dimensione:</translation>
    </message>
    <message>
        <source>Select Fontsize</source>
        <translation>Scegli la dimensione</translation>
    </message>
    <message>
        <source>Update Log</source>
        <translation>Aggiorna il log</translation>
    </message>
    <message>
        <source>Char:Length</source>
        <translation>Car:Lungh</translation>
    </message>
    <message>
        <source>Row:Rows</source>
        <translation>Riga:Righe</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Colonna</translation>
    </message>
    <message>
        <source>Num:</source>
        <translation>Num:</translation>
    </message>
    <message>
        <source>Caps:</source>
        <translation>Maiusc:</translation>
    </message>
    <message>
        <source>Scroll:</source>
        <translation>Scorr:</translation>
    </message>
    <message>
        <source>Ins</source>
        <translation>Ins</translation>
    </message>
    <message>
        <source>(None)</source>
        <translation>(Nessuno)</translation>
    </message>
    <message>
        <source>Clear List...</source>
        <translation>Svuota l&apos;elenco...</translation>
    </message>
    <message>
        <source>Clear recent files list</source>
        <translation>Svuota l&apos;elenco dei file recenti</translation>
    </message>
    <message>
        <source>Ovr</source>
        <translation>Sovr</translation>
    </message>
    <message>
        <source>Num Lock on</source>
        <translation>Bloc Num attivo</translation>
    </message>
    <message>
        <source>Num Lock off</source>
        <translation>Bloc Num disattivo</translation>
    </message>
    <message>
        <source>Caps Lock on</source>
        <translation>Bloc Maiusc attivo</translation>
    </message>
    <message>
        <source>Caps Lock off</source>
        <translation>Bloc Maiusc disattivo</translation>
    </message>
    <message>
        <source>Scroll Lock on</source>
        <translation>Bloc Scorr attivo</translation>
    </message>
    <message>
        <source>Scroll Lock off</source>
        <translation>Bloc Scorr disattivo</translation>
    </message>
    <message>
        <source>%1 saved</source>
        <translation>%1 salvato</translation>
    </message>
    <message>
        <source>Log updated from FS98.log: save it to keep the changes</source>
        <translation>Log aggiornato da FS98.log: salvalo per conservare le modifiche</translation>
    </message>
    <message>
        <source>Log handed to the mail program</source>
        <translation>Log passato al programma di posta</translation>
    </message>
    <message>
        <source>%1 has changed on disk. Reload it and lose your changes?</source>
        <translation>%1 è cambiato sul disco. Ricaricarlo e perdere le tue modifiche?</translation>
    </message>
    <message>
        <source>%1 has changed on disk. Reload it?</source>
        <translation>%1 è cambiato sul disco. Ricaricarlo?</translation>
    </message>
    <message>
        <source>%1 has changed on disk since it was loaded. Save over it? The version on disk is kept as %2.</source>
        <translation>%1 è cambiato sul disco da quando è stato caricato. Sovrascriverlo? La versione sul disco viene conservata come %2.</translation>
    </message>
</context>
</TS>
