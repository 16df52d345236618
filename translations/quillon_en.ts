<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>quillon::Messages</name>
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
    <message numerus="yes">
        <source>%Ln converting</source>
        <translation>
            <numerusform>%Ln converting</numerusform>
            <numerusform>%Ln converting</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln converting: %1</source>
        <translation>
            <numerusform>%Ln converting: %1</numerusform>
            <numerusform>%Ln converting: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n video(s) converted</source>
        <translation>
            <numerusform>%n video converted</numerusform>
            <numerusform>%n videos converted</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not converted</source>
        <translation>
            <numerusform>%n not converted</numerusform>
            <numerusform>%n not converted</numerusform>
        </translation>
    </message>
</context>
</TS>
