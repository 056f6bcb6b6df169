<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru">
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
