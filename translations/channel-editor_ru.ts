<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru">
<context>
    <name>TfrmMain</name>
    <message numerus="yes">
        <source>%n каналов</source>
        <translation>
            <numerusform>%n канал</numerusform>
            <numerusform>%n канала</numerusform>
            <numerusform>%n каналов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n транспондеров</source>
        <translation>
            <numerusform>%n транспондер</numerusform>
            <numerusform>%n транспондера</numerusform>
            <numerusform>%n транспондеров</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Упорядочено по образцу: каналов %1 из %n; без пары: %2</source>
        <translation>
            <numerusform>Упорядочено по образцу: каналов %1 из %n; без пары: %2</numerusform>
            <numerusform>Упорядочено по образцу: каналов %1 из %n; без пары: %2</numerusform>
            <numerusform>Упорядочено по образцу: каналов %1 из %n; без пары: %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UndoStep</name>
    <message numerus="yes">
        <source>удаление %n каналов</source>
        <translation>
            <numerusform>удаление %n канала</numerusform>
            <numerusform>удаление %n каналов</numerusform>
            <numerusform>удаление %n каналов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>перемещение %n каналов</source>
        <translation>
            <numerusform>перемещение %n канала</numerusform>
            <numerusform>перемещение %n каналов</numerusform>
            <numerusform>перемещение %n каналов</numerusform>
        </translation>
    </message>
</context>
</TS>
