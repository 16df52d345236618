<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>quillon::Messages</name>
    <message numerus="yes">
        <source>%n video(s) converted, %1 failed.</source>
        <translation>
            <numerusform>%n video converted, %1 failed.</numerusform>
            <numerusform>%n videos converted, %1 failed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln path(s) were not added:</source>
        <translation>
            <numerusform>This path was not added:</numerusform>
            <numerusform>%Ln paths were not added:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more</source>
        <translation>
            <numerusform>and %Ln more</numerusform>
            <numerusform>and %Ln more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n converted</source>
        <translation>
            <numerusform>%n converted</numerusform>
            <numerusform>%n converted</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n short</source>
        <translation>
            <numerusform>%n short</numerusform>
            <numerusform>%n short</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n failed</numerusform>
            <numerusform>%n failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n stopped</source>
        <translation>
            <numerusform>%n stopped</numerusform>
            <numerusform>%n stopped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation>
            <numerusform>%n skipped</numerusform>
            <numerusform>%n skipped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Switching to WMV to AVI empties the list of %Ln video(s). Switch?</source>
        <translation>
            <numerusform>Switching to WMV to AVI empties the list of %Ln video. Switch?</numerusform>
            <numerusform>Switching to WMV to AVI empties the list of %Ln videos. Switch?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Switching to AVI to WMV empties the list of %Ln video(s). Switch?</source>
        <translation>
            <numerusform>Switching to AVI to WMV empties the list of %Ln video. Switch?</numerusform>
            <numerusform>Switching to AVI to WMV empties the list of %Ln videos. Switch?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %Ln video(s) from the last session</source>
        <translation>
            <numerusform>Restored %Ln video from the last session</numerusform>
            <numerusform>Restored %Ln videos from the last session</numerusform>
        </translation>
    </message>
</context>
</TS>
