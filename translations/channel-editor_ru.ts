<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru">
<context>
    <name>ReportText</name>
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
    <message numerus="yes">
        <source>%n спутников</source>
        <translation>
            <numerusform>%n спутник</numerusform>
            <numerusform>%n спутника</numerusform>
            <numerusform>%n спутников</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TTransponderImportDialog</name>
    <message numerus="yes">
        <source>%n каналов</source>
        <translation>
            <numerusform>%n канал</numerusform>
            <numerusform>%n канала</numerusform>
            <numerusform>%n каналов</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message numerus="yes">
        <source>%n спутников</source>
        <translation>
            <numerusform>%n спутник</numerusform>
            <numerusform>%n спутника</numerusform>
            <numerusform>%n спутников</numerusform>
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
        <source>%n каналов</source>
        <translation>
            <numerusform>%n канал</numerusform>
            <numerusform>%n канала</numerusform>
            <numerusform>%n каналов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n ячеек не совпадают с тем, что следует из списка, и не взяты; первая: %1, строка %2, %3.</source>
        <translation>
            <numerusform>%n ячейка не совпадает с тем, что следует из списка, и не взята; первая: %1, строка %2, %3.</numerusform>
            <numerusform>%n ячейки не совпадают с тем, что следует из списка, и не взяты; первая: %1, строка %2, %3.</numerusform>
            <numerusform>%n ячеек не совпадают с тем, что следует из списка, и не взяты; первая: %1, строка %2, %3.</numerusform>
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
