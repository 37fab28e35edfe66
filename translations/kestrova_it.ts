<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Message</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert Flight ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oops no file loaded or unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points recorded with FSimulator not equals FlightPlan points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attention with Fuel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FS not Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad File Format. Check It!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error sending mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not implemeted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ClientDataSet1: Cannot perform this operation on a closed dataset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The log has been changed. Save the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear recent files list?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid integer value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create file %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to write to %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid floating point value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File %s is busy: another program is using it, try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File %s is too large: the limit is 64 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %s is missing from %s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Altamarinola Reporter 2002 --&gt;Connected with </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Altamarinola Reporter 2002 --&gt;file prepared by thread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Altamarinola Reporter 2002 --&gt;error in thread FS2000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A flight recorder is already running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floating point division by zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid floating point operation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kestrova::ui::TFPilot</name>
    <message>
        <source>Pilot Informations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pilot Name </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pilot Id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pilot #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As the desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language changes at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
