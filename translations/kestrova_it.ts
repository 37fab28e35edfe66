<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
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
</context>
</TS>
