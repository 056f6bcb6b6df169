<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Backups</name>
    <message>
        <source>Резервная копия полученного списка не сохранена: %1</source>
        <translation>The received list was not backed up: %1</translation>
    </message>
    <message>
        <source>Резервная копия файла &quot;%1&quot; не сохранена: %2</source>
        <translation>The file &quot;%1&quot; was not backed up: %2</translation>
    </message>
    <message>
        <source>нельзя создать папку &quot;%1&quot;</source>
        <translation>the folder &quot;%1&quot; cannot be created</translation>
    </message>
</context>
<context>
    <name>ChannelListPdf</name>
    <message>
        <source>Список каналов</source>
        <translation>Channel list</translation>
    </message>
    <message>
        <source>Список каналов: %1</source>
        <translation>Channel list: %1</translation>
    </message>
    <message>
        <source>ТВ Каналы</source>
        <translation>TV Channels</translation>
    </message>
    <message>
        <source>Радио Каналы</source>
        <translation>Radio Channels</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Название</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Спутник</source>
        <translation>Satellite</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Пол.</source>
        <translation>Pol.</translation>
    </message>
    <message>
        <source>SID</source>
        <translation>SID</translation>
    </message>
    <message>
        <source>CA</source>
        <translation>CA</translation>
    </message>
    <message>
        <source>$</source>
        <translation>$</translation>
    </message>
    <message>
        <source>Каналов нет</source>
        <translation>No channels</translation>
    </message>
    <message>
        <source>Без спутника</source>
        <translation>No satellite</translation>
    </message>
    <message>
        <source>Страница %1 из %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>ComPort</name>
    <message>
        <source>Порт занят другой программой</source>
        <translation>The port is in use by another program</translation>
    </message>
    <message>
        <source>Не удалось открыть COM-порт %1: %2</source>
        <translation>Could not open the COM port %1: %2</translation>
    </message>
    <message>
        <source>Нет прав на доступ к COM-порту</source>
        <translation>No permission to use the COM port</translation>
    </message>
    <message>
        <source>Нельзя сменить COM-порт, пока он открыт</source>
        <translation>The COM port cannot be changed while it is open</translation>
    </message>
    <message>
        <source>Ошибка записи в COM-порт</source>
        <translation>Error writing to the COM port</translation>
    </message>
    <message>
        <source>Ошибка чтения из COM-порта</source>
        <translation>Error reading from the COM port</translation>
    </message>
    <message>
        <source>Ошибка записи в COM-порт: порт закрыт</source>
        <translation>Error writing to the COM port: the port is closed</translation>
    </message>
    <message>
        <source>Ошибка чтения из COM-порта: порт закрыт</source>
        <translation>Error reading from the COM port: the port is closed</translation>
    </message>
    <message>
        <source>Попытка открыть несуществующий COM-порт «%1»</source>
        <translation>Attempt to open a COM port that does not exist: “%1”</translation>
    </message>
</context>
<context>
    <name>ComPortWin</name>
    <message>
        <source>Порт занят другой программой</source>
        <translation>The port is in use by another program</translation>
    </message>
    <message>
        <source>Не удалось открыть COM-порт %1: %2</source>
        <translation>Could not open the COM port %1: %2</translation>
    </message>
    <message>
        <source>Нельзя сменить COM-порт, пока он открыт</source>
        <translation>The COM port cannot be changed while it is open</translation>
    </message>
    <message>
        <source>Ошибка записи в COM-порт</source>
        <translation>Error writing to the COM port</translation>
    </message>
    <message>
        <source>Ошибка чтения из COM-порта</source>
        <translation>Error reading from the COM port</translation>
    </message>
    <message>
        <source>Ошибка записи в COM-порт: порт закрыт</source>
        <translation>Error writing to the COM port: the port is closed</translation>
    </message>
    <message>
        <source>Ошибка чтения из COM-порта: порт закрыт</source>
        <translation>Error reading from the COM port: the port is closed</translation>
    </message>
    <message>
        <source>Попытка открыть несуществующий COM-порт «%1»</source>
        <translation>Attempt to open a COM port that does not exist: “%1”</translation>
    </message>
</context>
<context>
    <name>CsvFolder</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, line %2: %3</translation>
    </message>
    <message>
        <source>%1, line %2, %3: %4</source>
        <translation>%1, line %2, %3: %4</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <source>the file is empty, not even a header row</source>
        <translation>the file is empty, not even a header row</translation>
    </message>
    <message>
        <source>the column comes twice</source>
        <translation>the column comes twice</translation>
    </message>
    <message>
        <source>column %1 has no name</source>
        <translation>column %1 has no name</translation>
    </message>
    <message>
        <source>no such column in this table</source>
        <translation>no such column in this table</translation>
    </message>
    <message>
        <source>the column %1 is missing</source>
        <translation>the column %1 is missing</translation>
    </message>
    <message>
        <source>%1 cells where the header has %2</source>
        <translation>%1 cells where the header has %2</translation>
    </message>
    <message>
        <source>more than the %1 satellites the receiver holds</source>
        <translation>more than the %1 satellites the receiver holds</translation>
    </message>
    <message>
        <source>more than the %1 rows an image holds in the three files</source>
        <translation>more than the %1 rows an image holds in the three files</translation>
    </message>
    <message>
        <source>a quoted cell is not closed</source>
        <translation>a quoted cell is not closed</translation>
    </message>
    <message>
        <source>text after the closing quote of a cell</source>
        <translation>text after the closing quote of a cell</translation>
    </message>
    <message>
        <source>a quote inside a cell that does not start with one</source>
        <translation>a quote inside a cell that does not start with one</translation>
    </message>
    <message>
        <source>an empty cell</source>
        <translation>an empty cell</translation>
    </message>
    <message>
        <source>%1 is not a number from %2 to %3</source>
        <translation>%1 is not a number from %2 to %3</translation>
    </message>
    <message>
        <source>%1 is already the Code of line %2</source>
        <translation>%1 is already the Code of line %2</translation>
    </message>
    <message>
        <source>%1 is not the Code of %2 in %3</source>
        <translation>%1 is not the Code of %2 in %3</translation>
    </message>
    <message>
        <source>%1 is not %2 or %3</source>
        <translation>%1 is not %2 or %3</translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters</source>
        <translation>%1 is longer than %2 characters</translation>
    </message>
    <message>
        <source>a satellite</source>
        <translation>a satellite</translation>
    </message>
    <message>
        <source>a transponder</source>
        <translation>a transponder</translation>
    </message>
    <message>
        <source>a channel</source>
        <translation>a channel</translation>
    </message>
    <message>
        <source>not a text file: UTF-8, UTF-16 with a byte-order mark or Windows-1251 expected</source>
        <translation>not a text file: UTF-8, UTF-16 with a byte-order mark or Windows-1251 expected</translation>
    </message>
    <message>
        <source>more than the %1 columns this table has</source>
        <translation>more than the %1 columns this table has</translation>
    </message>
    <message>
        <source>more than the %1 cells the header has</source>
        <translation>more than the %1 cells the header has</translation>
    </message>
    <message>
        <source>%1 is not UTF-8 text</source>
        <translation>%1 is not UTF-8 text</translation>
    </message>
    <message>
        <source>«%1» cannot be stored in the receiver</source>
        <translation>«%1» cannot be stored in the receiver</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>not UTF-8 text at line %1</source>
        <translation>not UTF-8 text at line %1</translation>
    </message>
    <message>
        <source>%1 does not rise after the N %2 of line %3: put the rows in the order of N, or clear the column</source>
        <translation>%1 does not rise after the N %2 of line %3: put the rows in the order of N, or clear the column</translation>
    </message>
</context>
<context>
    <name>ImageLoader</name>
    <message>
        <source>byte %1: %2 expected</source>
        <translation>byte %1: %2 expected</translation>
    </message>
    <message>
        <source>, found %1</source>
        <translation>, found %1</translation>
    </message>
    <message>
        <source>a satellite record of %1 bytes</source>
        <translation>a satellite record of %1 bytes</translation>
    </message>
    <message>
        <source>a transponder record of %1 bytes</source>
        <translation>a transponder record of %1 bytes</translation>
    </message>
    <message>
        <source>a channel record of %1 bytes</source>
        <translation>a channel record of %1 bytes</translation>
    </message>
    <message>
        <source>the end of the image</source>
        <translation>the end of the image</translation>
    </message>
    <message>
        <source>the header tag &apos;T&apos;</source>
        <translation>the header tag &apos;T&apos;</translation>
    </message>
    <message>
        <source>an empty image</source>
        <translation>an empty image</translation>
    </message>
    <message>
        <source>the rest of the 5-byte header</source>
        <translation>the rest of the 5-byte header</translation>
    </message>
    <message>
        <source>record %1 of the %2 the header counts</source>
        <translation>record %1 of the %2 the header counts</translation>
    </message>
    <message>
        <source>a record tag &apos;S&apos;, &apos;H&apos; or &apos;P&apos;</source>
        <translation>a record tag &apos;S&apos;, &apos;H&apos; or &apos;P&apos;</translation>
    </message>
    <message>
        <source>the end of the image after %1</source>
        <translation>the end of the image after %1</translation>
    </message>
    <message>
        <source>a new satellite number</source>
        <translation>a new satellite number</translation>
    </message>
    <message>
        <source>%1 again</source>
        <translation>%1 again</translation>
    </message>
</context>
<context>
    <name>ImageOpen</name>
    <message>
        <source>Data Error !</source>
        <translation>Data Error !</translation>
    </message>
</context>
<context>
    <name>ImageWriter</name>
    <message>
        <source>The receiver holds at most 256 satellites; this list has %1. Delete satellites before saving.</source>
        <translation>The receiver holds at most 256 satellites; this list has %1. Delete satellites before saving.</translation>
    </message>
    <message>
        <source>An image holds at most 65535 satellites, transponders and channels in all; this list has %1. Delete rows before saving.</source>
        <translation>An image holds at most 65535 satellites, transponders and channels in all; this list has %1. Delete rows before saving.</translation>
    </message>
</context>
<context>
    <name>Link</name>
    <message>
        <source>Time OUT !</source>
        <translation>Time OUT !</translation>
    </message>
    <message>
        <source>Data Error !</source>
        <translation>Data Error !</translation>
    </message>
    <message>
        <source>Data Error: more than 65535 records !</source>
        <translation>Data Error: more than 65535 records !</translation>
    </message>
    <message>
        <source>Time OUT1   !</source>
        <translation>Time OUT1   !</translation>
    </message>
    <message>
        <source>Time OUT2   !</source>
        <translation>Time OUT2   !</translation>
    </message>
    <message>
        <source>Data Error 2!</source>
        <translation>Data Error 2!</translation>
    </message>
    <message>
        <source>Time OUT4   !</source>
        <translation>Time OUT4   !</translation>
    </message>
    <message>
        <source>Send Data Error2 !</source>
        <translation>Send Data Error2 !</translation>
    </message>
    <message>
        <source>Data Error 1 !</source>
        <translation>Data Error 1 !</translation>
    </message>
    <message>
        <source>Time OUT3   !</source>
        <translation>Time OUT3   !</translation>
    </message>
    <message>
        <source>Send Data Error1 !</source>
        <translation>Send Data Error1 !</translation>
    </message>
    <message>
        <source>1. Send data file is successfully !
2. Не выключать прибор до полной его загрузки (~10 сек) </source>
        <translation>1. Send data file is successfully !
2. Do not switch the device off until it has loaded completely (~10 s) </translation>
    </message>
</context>
<context>
    <name>ListDiff</name>
    <message>
        <source>Спутник %1 «%2»</source>
        <translation>Satellite %1 “%2”</translation>
    </message>
    <message>
        <source>Транспондер %1 (%2)</source>
        <translation>Transponder %1 (%2)</translation>
    </message>
    <message>
        <source>Канал «%1» (SID %2, %3, %4)</source>
        <translation>Channel “%1” (SID %2, %3, %4)</translation>
    </message>
    <message>
        <source>Канал «%1» (SID %2, без транспондера)</source>
        <translation>Channel “%1” (SID %2, no transponder)</translation>
    </message>
    <message>
        <source>спутник %1</source>
        <translation>satellite %1</translation>
    </message>
    <message>
        <source>%1: добавлен</source>
        <translation>%1: added</translation>
    </message>
    <message>
        <source>%1: добавлен (транспондеров: %2, каналов: %3)</source>
        <translation>%1: added (transponders: %2, channels: %3)</translation>
    </message>
    <message>
        <source>%1: добавлен (каналов: %2)</source>
        <translation>%1: added (channels: %2)</translation>
    </message>
    <message>
        <source>%1: удалён</source>
        <translation>%1: removed</translation>
    </message>
    <message>
        <source>%1: удалён (транспондеров: %2, каналов: %3)</source>
        <translation>%1: removed (transponders: %2, channels: %3)</translation>
    </message>
    <message>
        <source>%1: удалён (каналов: %2)</source>
        <translation>%1: removed (channels: %2)</translation>
    </message>
    <message>
        <source>%1: перемещён, N %2 → %3</source>
        <translation>%1: moved, N %2 → %3</translation>
    </message>
    <message>
        <source>%1: %2: %3 → %4</source>
        <translation>%1: %2: %3 → %4</translation>
    </message>
    <message>
        <source>«%1»</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
</context>
<context>
    <name>QtUserDialogs</name>
    <message>
        <source>Channel Editor</source>
        <translation>Channel Editor</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Позже</source>
        <translation>Later</translation>
    </message>
</context>
<context>
    <name>RecoveryFile</name>
    <message>
        <source>это не файл восстановления</source>
        <translation>it is not a recovery file</translation>
    </message>
    <message>
        <source>файл записан другой версией программы</source>
        <translation>the file was written by another version of the program</translation>
    </message>
    <message>
        <source>файл обрезан</source>
        <translation>the file is cut short</translation>
    </message>
    <message>
        <source>контрольная сумма не сходится</source>
        <translation>the checksum does not match</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>Файл восстановления «%1» повреждён (%2) и отложен как «%3».</source>
        <translation>The recovery file “%1” is damaged (%2) and was set aside as “%3”.</translation>
    </message>
</context>
<context>
    <name>ReportText</name>
    <message>
        <source>Упорядочено по образцу: каналов %1 из %2; без пары: %3</source>
        <translation>Ordered by reference: %1 of %2 channels; without a pair: %3</translation>
    </message>
    <message>
        <source>Удалено дубликатов: каналов %1, транспондеров %2</source>
        <translation>Duplicates deleted: %1 channels, %2 transponders</translation>
    </message>
    <message>
        <source>Приём прерван.</source>
        <translation>Receiving stopped.</translation>
    </message>
    <message>
        <source>Отправка прервана. Список в приёмнике неполный: отправьте список ещё раз.</source>
        <translation>Sending stopped. The receiver&apos;s list is incomplete: send the list again.</translation>
    </message>
    <message>
        <source>Удалено дубликатов: %1, %2</source>
        <translation>Duplicates deleted: %1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n каналов</source>
        <translation>
            <numerusform>%n channel</numerusform>
            <numerusform>%n channels</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n транспондеров</source>
        <translation>
            <numerusform>%n transponder</numerusform>
            <numerusform>%n transponders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Упорядочено по образцу: каналов %1 из %n; без пары: %2</source>
        <translation>
            <numerusform>Ordered by reference: %1 of %n channel; without a pair: %2</numerusform>
            <numerusform>Ordered by reference: %1 of %n channels; without a pair: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Добавлено: спутников %1, транспондеров %2, каналов %3; уже были в списке: %4</source>
        <translation>Added: satellites %1, transponders %2, channels %3; already in the list: %4</translation>
    </message>
    <message>
        <source>Добавлено: %1, %2, %3; уже были в списке: %4</source>
        <translation>Added: %1, %2, %3; already in the list: %4</translation>
    </message>
    <message numerus="yes">
        <source>%n спутников</source>
        <translation>
            <numerusform>%n satellite</numerusform>
            <numerusform>%n satellites</numerusform>
        </translation>
    </message>
    <message>
        <source>Ничего не добавлено: спутников стало бы %1, а в списке их может быть не больше %2.</source>
        <translation>Nothing was added: the list would have %1 satellites, and it can hold no more than %2.</translation>
    </message>
    <message>
        <source>Ничего не добавлено: записей (спутников, транспондеров и каналов вместе) стало бы %1, а в списке их может быть не больше %2.</source>
        <translation>Nothing was added: the list would have %1 records (satellites, transponders and channels together), and it can hold no more than %2.</translation>
    </message>
    <message>
        <source>Транспондеры из файла: добавлено %1, обновлено %2, без изменений %3, оставлено %4, удалено %5, пропущено %6</source>
        <translation>Transponders from the file: added %1, updated %2, unchanged %3, kept %4, removed %5, skipped %6</translation>
    </message>
    <message>
        <source>Добавлен спутник %1, транспондеров: %2</source>
        <translation>Satellite %1 added, transponders: %2</translation>
    </message>
    <message>
        <source>Пропущено: круговая поляризация %1, DVB-S2 %2, повторы %3, вне пределов списка %4</source>
        <translation>Skipped: circular polarisation %1, DVB-S2 %2, repeats %3, beyond what the list holds %4</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>TCompareDialog</name>
    <message>
        <source>Сравнение списков</source>
        <translation>Comparing lists</translation>
    </message>
    <message>
        <source>Списки совпадают.</source>
        <translation>The lists are the same.</translation>
    </message>
    <message>
        <source>Спутники</source>
        <translation>Satellites</translation>
    </message>
    <message>
        <source>Транспондеры</source>
        <translation>Transponders</translation>
    </message>
    <message>
        <source>Каналы</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Этой строки нет в открытом списке</source>
        <translation>The open list does not have this row</translation>
    </message>
    <message>
        <source>Открытый список (как его запишет «Сохранить») сравнён с файлом %1: «добавлен» — есть только в файле, «удалён» — есть только в открытом списке.</source>
        <translation>The open list (as Save would write it) compared with the file %1: “added” means only in the file, “removed” only in the open list.</translation>
    </message>
    <message>
        <source>Открытый список (как его запишет «Сохранить») сравнён со списком приёмника: «добавлен» — есть только в приёмнике, «удалён» — есть только в открытом списке.</source>
        <translation>The open list (as Save would write it) compared with the receiver&apos;s list: “added” means only in the receiver, “removed” only in the open list.</translation>
    </message>
    <message>
        <source>Взять из другого списка</source>
        <translation>Take from the other list</translation>
    </message>
    <message>
        <source>Выбранные строки — в открытый список: добавленное добавить, удалённое удалить, изменённое изменить (перемещения не переносятся)</source>
        <translation>The selected lines into the open list: what was added is added, what was removed is removed, what was changed is changed (moves are not taken)</translation>
    </message>
</context>
<context>
    <name>TFileDialog</name>
    <message>
        <source>Файл «%1» уже существует. Заменить?</source>
        <translation>The file “%1” already exists. Replace it?</translation>
    </message>
    <message>
        <source>Списки DI-20 (*.qds)</source>
        <translation>DI-20 lists (*.qds)</translation>
    </message>
    <message>
        <source>Списки DI-20 (*.qds);;Резервные копии списков (*.bak)</source>
        <translation>DI-20 lists (*.qds);;List backups (*.bak)</translation>
    </message>
    <message>
        <source>Списки DI-20 и файлы CSV (*.qds *.csv)</source>
        <translation>DI-20 lists and CSV files (*.qds *.csv)</translation>
    </message>
    <message>
        <source>Документы PDF (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>Открыть список</source>
        <translation>Open list</translation>
    </message>
    <message>
        <source>Сохранить список как</source>
        <translation>Save list as</translation>
    </message>
    <message>
        <source>Сравнить с файлом</source>
        <translation>Compare with file</translation>
    </message>
</context>
<context>
    <name>TFindBar</name>
    <message>
        <source>Найти:</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>Название канала, SID или PID</source>
        <translation>Channel name, SID or PID</translation>
    </message>
    <message>
        <source>Далее</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Следующий канал (Enter, F3)</source>
        <translation>Next channel (Enter, F3)</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Предыдущий канал (Shift+F3)</source>
        <translation>Previous channel (Shift+F3)</translation>
    </message>
    <message>
        <source>Закрыть (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>Не найдено</source>
        <translation>Not found</translation>
    </message>
</context>
<context>
    <name>TGridDelegate</name>
    <message>
        <source>Приёмник не может сохранить символ «%1»</source>
        <translation>The receiver cannot store the character “%1”</translation>
    </message>
</context>
<context>
    <name>TListReportDialog</name>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Двойной щелчок выбирает строку в открытом списке</source>
        <translation>A double click selects the row in the open list</translation>
    </message>
</context>
<context>
    <name>TOrderReportDialog</name>
    <message>
        <source>Упорядочено по образцу</source>
        <translation>Ordered by Reference</translation>
    </message>
    <message>
        <source>Без пары в образце (стоят после остальных):</source>
        <translation>Without a pair in the reference (placed after the others):</translation>
    </message>
</context>
<context>
    <name>TOtherListWindow</name>
    <message>
        <source>Другой список: %1</source>
        <translation>Other list: %1</translation>
    </message>
    <message>
        <source>Добавить в мой список</source>
        <translation>Add to my list</translation>
    </message>
    <message>
        <source>Курсивом — строки, которые в вашем списке уже есть.</source>
        <translation>In italics: the rows your list already has.</translation>
    </message>
</context>
<context>
    <name>TTransferProgress</name>
    <message>
        <source>Прервать</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ожидание ответа STB</source>
        <translation>Waiting for the STB to answer</translation>
    </message>
    <message>
        <source>Записи: %1 из %2</source>
        <translation>Records: %1 of %2</translation>
    </message>
    <message>
        <source>Прошло: %1</source>
        <translation>Elapsed: %1</translation>
    </message>
    <message>
        <source>Осталось: —</source>
        <translation>Remaining: —</translation>
    </message>
    <message>
        <source>Осталось: %1</source>
        <translation>Remaining: %1</translation>
    </message>
</context>
<context>
    <name>TTransponderImportDialog</name>
    <message>
        <source>Транспондеры из файла</source>
        <translation>Transponders from a file</translation>
    </message>
    <message>
        <source>Спутник из файла</source>
        <translation>Satellite from a file</translation>
    </message>
    <message>
        <source>Спутник в файле:</source>
        <translation>Satellite in the file:</translation>
    </message>
    <message>
        <source>также DVB-S2</source>
        <translation>DVB-S2 too</translation>
    </message>
    <message>
        <source>удалить транспондеры без каналов, которых нет в файле</source>
        <translation>remove the transponders without channels that the file lacks</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Будут добавлены: %1</source>
        <translation>To be added: %1</translation>
    </message>
    <message>
        <source>Будут обновлены: %1</source>
        <translation>To be updated: %1</translation>
    </message>
    <message>
        <source>Без изменений: %1</source>
        <translation>Unchanged: %1</translation>
    </message>
    <message>
        <source>Останутся (нет в файле): %1</source>
        <translation>Kept (not in the file): %1</translation>
    </message>
    <message>
        <source>Будут удалены (нет в файле, без каналов): %1</source>
        <translation>To be removed (not in the file, no channels): %1</translation>
    </message>
    <message>
        <source>Пропущены: %1</source>
        <translation>Skipped: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n каналов</source>
        <translation>
            <numerusform>%n channel</numerusform>
            <numerusform>%n channels</numerusform>
        </translation>
    </message>
    <message>
        <source>круговая поляризация</source>
        <translation>circular polarisation</translation>
    </message>
    <message>
        <source>DVB-S2</source>
        <translation>DVB-S2</translation>
    </message>
    <message>
        <source>повтор</source>
        <translation>repeat</translation>
    </message>
    <message>
        <source>частота или скорость вне пределов списка (1–65535)</source>
        <translation>frequency or symbol rate beyond what the list holds (1–65535)</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Channel Editor for Tavrix DI-20 v1.0.0.4</source>
        <translation>Channel Editor for Tavrix DI-20 v1.0.0.4</translation>
    </message>
    <message>
        <source>Channel Editor for Tavrix DI-20 [</source>
        <translation>Channel Editor for Tavrix DI-20 [</translation>
    </message>
    <message>
        <source>Channel Editor for DI-20 [</source>
        <translation>Channel Editor for DI-20 [</translation>
    </message>
    <message>
        <source>Получить c STB</source>
        <translation>Receive from STB</translation>
    </message>
    <message>
        <source>Отправить в STB</source>
        <translation>Send to STB</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить как...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <source>Фильтр</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Сервис</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Спутники:</source>
        <translation>Satellites:</translation>
    </message>
    <message>
        <source>Транспондеры:</source>
        <translation>Transponders:</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Default Layout</translation>
    </message>
    <message>
        <source>Папка резервных копий</source>
        <translation>Backup Folder</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>ТВ Каналы</source>
        <translation>TV Channels</translation>
    </message>
    <message>
        <source>Радио Каналы</source>
        <translation>Radio Channels</translation>
    </message>
    <message>
        <source>Добавить спутник</source>
        <translation>Add Satellite</translation>
    </message>
    <message>
        <source>Добавить транспондер</source>
        <translation>Add Transponder</translation>
    </message>
    <message>
        <source>Добавить канал</source>
        <translation>Add Channel</translation>
    </message>
    <message>
        <source>Удалить спутник</source>
        <translation>Delete Satellite</translation>
    </message>
    <message>
        <source>Удалить транспондер</source>
        <translation>Delete Transponder</translation>
    </message>
    <message>
        <source>Удалить канал</source>
        <translation>Delete Channel</translation>
    </message>
    <message>
        <source>Удалить каналы</source>
        <translation>Delete Channels</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Сравнить с файлом...</source>
        <translation>Compare with File...</translation>
    </message>
    <message>
        <source>Сравнить с STB</source>
        <translation>Compare with STB</translation>
    </message>
    <message>
        <source>1. Выключите прибор 
2. Нажать и удерживать 5 сек. Вкл</source>
        <translation>1. Switch the device off 
2. Press and hold On for 5 seconds</translation>
    </message>
    <message>
        <source>Экспорт в CSV...</source>
        <translation>Export to CSV...</translation>
    </message>
    <message>
        <source>Импорт из CSV...</source>
        <translation>Import from CSV...</translation>
    </message>
    <message>
        <source>Экспорт в CSV: папка для satellites.csv, transponders.csv и channels.csv</source>
        <translation>Export to CSV: the folder for satellites.csv, transponders.csv and channels.csv</translation>
    </message>
    <message>
        <source>Импорт из CSV: папка с satellites.csv, transponders.csv и channels.csv</source>
        <translation>Import from CSV: the folder with satellites.csv, transponders.csv and channels.csv</translation>
    </message>
    <message>
        <source>Сверху</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Слева</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Слева у вкладок</source>
        <translation>Left, beside the tabs</translation>
    </message>
    <message>
        <source>Справа</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Снизу</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Отдельным окном</source>
        <translation>Floating</translation>
    </message>
    <message>
        <source>1. Выключить прибор 
2. Нажать и удерживать 5 сек. Вкл</source>
        <translation>1. Switch the device off 
2. Press and hold On for 5 seconds</translation>
    </message>
    <message>
        <source>В списке нет ни одного канала. Отправить пустой список в STB? Список каналов в приёмнике будет стёрт.</source>
        <translation>The list has no channels. Send an empty list to the STB? The receiver&apos;s channel list will be erased.</translation>
    </message>
    <message>
        <source>Переместить вверх</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>Переместить вниз</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>Найти...</source>
        <translation>Find...</translation>
    </message>
    <message>
        <source>Найти далее</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>Найти назад</source>
        <translation>Find Previous</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Сохранить изменения в списке?</source>
        <translation>Save the changes to the list?</translation>
    </message>
    <message>
        <source>Не удалось открыть папку &quot;%1&quot;</source>
        <translation>Could not open the folder &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Экспорт в PDF...</source>
        <translation>Export to PDF...</translation>
    </message>
    <message>
        <source>PDF по спутникам</source>
        <translation>PDF by Satellite</translation>
    </message>
    <message>
        <source>Экспорт в PDF</source>
        <translation>Export to PDF</translation>
    </message>
    <message>
        <source>Список каналов записан в файл &quot;%1&quot;. Открыть его?</source>
        <translation>The channel list was written to &quot;%1&quot;. Open it?</translation>
    </message>
    <message>
        <source>Не удалось открыть файл &quot;%1&quot;</source>
        <translation>Could not open the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>сортировка: %1</source>
        <translation>sort: %1</translation>
    </message>
    <message>
        <source>Сделать текущую сортировку порядком списка?</source>
        <translation>Make the current sort the list&apos;s order?</translation>
    </message>
    <message>
        <source>Переместить в начало</source>
        <translation>Move to Top</translation>
    </message>
    <message>
        <source>Переместить в конец</source>
        <translation>Move to Bottom</translation>
    </message>
    <message>
        <source>Переместить на позицию...</source>
        <translation>Move to Position...</translation>
    </message>
    <message>
        <source>Переместить на позицию (от 1 до %1):</source>
        <translation>Move to position (1 to %1):</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Упорядочить по образцу...</source>
        <translation>Order by Reference...</translation>
    </message>
    <message>
        <source>Образец: список .qds или любой из файлов CSV папки, выгруженной раньше</source>
        <translation>Reference: a .qds list or any CSV file of a folder exported before</translation>
    </message>
    <message>
        <source>Найти дубликаты</source>
        <translation>Find Duplicates</translation>
    </message>
    <message>
        <source>Удалить дубликаты</source>
        <translation>Delete Duplicates</translation>
    </message>
    <message>
        <source>Дубликатов: %1</source>
        <translation>Duplicates: %1</translation>
    </message>
    <message>
        <source>Спутников без пары: %1 из %2; транспондеров без пары: %3 из %4</source>
        <translation>Satellites without a pair: %1 of %2; transponders without a pair: %3 of %4</translation>
    </message>
    <message>
        <source>Спутник «%1»</source>
        <translation>Satellite “%1”</translation>
    </message>
    <message>
        <source>Транспондер %1 («%2»)</source>
        <translation>Transponder %1 (“%2”)</translation>
    </message>
    <message>
        <source>Канал «%1» (SID %2, %3)</source>
        <translation>Channel “%1” (SID %2, %3)</translation>
    </message>
    <message>
        <source>упорядочение по образцу</source>
        <translation>order by reference</translation>
    </message>
    <message>
        <source>удаление дубликатов</source>
        <translation>delete duplicates</translation>
    </message>
    <message>
        <source>Отправка списка в STB</source>
        <translation>Sending the list to the STB</translation>
    </message>
    <message>
        <source>Приём списка из STB</source>
        <translation>Receiving the list from the STB</translation>
    </message>
    <message>
        <source>Идёт обмен с STB. Прервать?</source>
        <translation>A transfer with the STB is running. Stop it?</translation>
    </message>
    <message>
        <source>Импортировано из CSV: %1, %2, %3.</source>
        <translation>Imported from CSV: %1, %2, %3.</translation>
    </message>
    <message numerus="yes">
        <source>%n спутников</source>
        <translation>
            <numerusform>%n satellite</numerusform>
            <numerusform>%n satellites</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n транспондеров</source>
        <translation>
            <numerusform>%n transponder</numerusform>
            <numerusform>%n transponders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n каналов</source>
        <translation>
            <numerusform>%n channel</numerusform>
            <numerusform>%n channels</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n ячеек не совпадают с тем, что следует из списка, и не взяты; первая: %1, строка %2, %3.</source>
        <translation>
            <numerusform>%n cell differs from what the list gives and was not used: %1, line %2, %3.</numerusform>
            <numerusform>%n cells differ from what the list gives and were not used; the first: %1, line %2, %3.</numerusform>
        </translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>COM-порт</source>
        <translation>COM port</translation>
    </message>
    <message>
        <source>Порт, к которому подключён приёмник: выберите из списка или введите имя</source>
        <translation>The port the receiver is connected to: pick one from the list or type its name</translation>
    </message>
    <message>
        <source>Открыть список из файла</source>
        <translation>Open a list from a file</translation>
    </message>
    <message>
        <source>Сохранить список в его файл</source>
        <translation>Save the list to its file</translation>
    </message>
    <message>
        <source>Сохранить список в другой файл</source>
        <translation>Save the list to another file</translation>
    </message>
    <message>
        <source>Показывать только транспондеры и каналы выбранного спутника или транспондера</source>
        <translation>Show only the transponders and channels of the chosen satellite or transponder</translation>
    </message>
    <message>
        <source>Панели, вид окна, язык</source>
        <translation>Panels, window layout, language</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Спутники</source>
        <translation>Satellites</translation>
    </message>
    <message>
        <source>Транспондеры</source>
        <translation>Transponders</translation>
    </message>
    <message>
        <source>Тип LNB</source>
        <translation>LNB type</translation>
    </message>
    <message>
        <source>Модуляция</source>
        <translation>Modulation</translation>
    </message>
    <message>
        <source>22 кГц</source>
        <translation>22 kHz</translation>
    </message>
    <message>
        <source>Тип канала</source>
        <translation>Channel type</translation>
    </message>
    <message>
        <source>Кодированный</source>
        <translation>Scrambled</translation>
    </message>
    <message>
        <source>Каналы:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>Обмен с STB</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>DERidoza v%1: редактор списков каналов Tavrix DI-20</source>
        <translation>DERidoza v%1: channel list editor for the Tavrix DI-20</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Номер, как его запишет «Сохранить»</source>
        <translation>Number, as Save will write it</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Питание LNB</source>
        <translation>LNB power</translation>
    </message>
    <message>
        <source>DiSEqC 1.0</source>
        <translation>DiSEqC 1.0</translation>
    </message>
    <message>
        <source>DiSEqC 1.1</source>
        <translation>DiSEqC 1.1</translation>
    </message>
    <message>
        <source>Частота нижнего гетеродина LNB, МГц</source>
        <translation>LNB low-band oscillator frequency, MHz</translation>
    </message>
    <message>
        <source>Частота верхнего гетеродина LNB, МГц</source>
        <translation>LNB high-band oscillator frequency, MHz</translation>
    </message>
    <message>
        <source>Частота, МГц</source>
        <translation>Frequency, MHz</translation>
    </message>
    <message>
        <source>Скорость, кС/с</source>
        <translation>SR, kS/s</translation>
    </message>
    <message>
        <source>Символьная скорость, тысяч символов в секунду</source>
        <translation>Symbol rate, thousand symbols per second</translation>
    </message>
    <message>
        <source>Спутник</source>
        <translation>Satellite</translation>
    </message>
    <message>
        <source>Поляризация</source>
        <translation>Polarisation</translation>
    </message>
    <message>
        <source>SID</source>
        <translation>SID</translation>
    </message>
    <message>
        <source>Номер программы (service id)</source>
        <translation>Service id</translation>
    </message>
    <message>
        <source>Видео</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>PID видео</source>
        <translation>Video PID</translation>
    </message>
    <message>
        <source>PCR</source>
        <translation>PCR</translation>
    </message>
    <message>
        <source>PID PCR</source>
        <translation>PCR PID</translation>
    </message>
    <message>
        <source>Аудио</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>PID аудио</source>
        <translation>Audio PID</translation>
    </message>
    <message>
        <source>Транспондер</source>
        <translation>Transponder</translation>
    </message>
    <message>
        <source>Частота, поляризация и символьная скорость транспондера</source>
        <translation>The transponder&apos;s frequency, polarisation and symbol rate</translation>
    </message>
    <message>
        <source>Удалить дубликаты: %1, %2?</source>
        <translation>Delete the duplicates: %1, %2?</translation>
    </message>
    <message>
        <source>Недавние файлы</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Файл «%1» не найден. Он убран из недавних файлов.</source>
        <translation>The file “%1” was not found. It has been taken off the recent files.</translation>
    </message>
    <message>
        <source>DERidoza v%1

Редактор списков каналов приёмника Tavrix DI-20.
Qt %2.

Все права защищены. Библиотеки Qt используются по лицензии GNU LGPL версии 3.

Настройки: %3</source>
        <translation>DERidoza v%1

Channel list editor for the Tavrix DI-20 receiver.
Qt %2.

All rights reserved. The Qt libraries are used under the GNU LGPL version 3.

Settings: %3</translation>
    </message>
    <message>
        <source>Питание</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Нижний</source>
        <translation>Low LO</translation>
    </message>
    <message>
        <source>Верхний</source>
        <translation>High LO</translation>
    </message>
    <message>
        <source>Добавить из списка...</source>
        <translation>Add from a list...</translation>
    </message>
    <message>
        <source>Открыть другой список рядом и добавить из него спутники, транспондеры и каналы</source>
        <translation>Open another list beside this one and add satellites, transponders and channels from it</translation>
    </message>
    <message>
        <source>Добавить из списка</source>
        <translation>Add from a list</translation>
    </message>
    <message>
        <source>Обновить транспондеры из файла...</source>
        <translation>Update Transponders from File...</translation>
    </message>
    <message>
        <source>Добавить спутник из файла...</source>
        <translation>Add Satellite from File...</translation>
    </message>
    <message>
        <source>Транспондеры: satellites.xml, файл .ini или таблица сканирования DVB</source>
        <translation>Transponders: satellites.xml, an .ini file or a DVB scan table</translation>
    </message>
    <message>
        <source>Файлы транспондеров (*.xml *.ini *.txt);;Таблицы сканирования DVB и все файлы (*)</source>
        <translation>Transponder files (*.xml *.ini *.txt);;DVB scan tables and all files (*)</translation>
    </message>
    <message>
        <source>Выберите спутник, транспондеры которого обновить.</source>
        <translation>Choose the satellite whose transponders to update.</translation>
    </message>
    <message>
        <source>транспондеры из файла</source>
        <translation>transponders from a file</translation>
    </message>
    <message>
        <source>спутник из файла</source>
        <translation>satellite from a file</translation>
    </message>
    <message>
        <source>Проверить: получить список обратно и сравнить</source>
        <translation>Verify: receive the list back and compare</translation>
    </message>
    <message>
        <source>Восстановить несохранённые изменения списка «%1» от %2?</source>
        <translation>Recover the unsaved changes to the list “%1” from %2?</translation>
    </message>
    <message>
        <source>без имени</source>
        <translation>untitled</translation>
    </message>
    <message>
        <source>Отправить и проверить</source>
        <translation>Send and verify</translation>
    </message>
    <message>
        <source>Список в приёмнике совпадает с отправленным</source>
        <translation>The list in the receiver matches the list sent</translation>
    </message>
</context>
<context>
    <name>TransponderSource</name>
    <message>
        <source>«%1», строка %2, столбец %3: ожидалось %4</source>
        <translation>“%1”, line %2, column %3: %4 expected</translation>
    </message>
    <message>
        <source>«%1», строка %2: ожидалось %3</source>
        <translation>“%1”, line %2: %3 expected</translation>
    </message>
    <message>
        <source>файл satellites.xml, файл транспондеров .ini или таблица сканирования DVB</source>
        <translation>a satellites.xml, an .ini transponder file or a DVB scan table</translation>
    </message>
    <message>
        <source>XML без DTD и объявлений сущностей</source>
        <translation>XML without a DTD or entity declarations</translation>
    </message>
    <message>
        <source>правильный XML (%1)</source>
        <translation>well-formed XML (%1)</translation>
    </message>
    <message>
        <source>элемент &lt;satellites&gt;</source>
        <translation>the element &lt;satellites&gt;</translation>
    </message>
    <message>
        <source>атрибут %1</source>
        <translation>the attribute %1</translation>
    </message>
    <message>
        <source>%1: число от %2 до %3</source>
        <translation>%1: a number from %2 to %3</translation>
    </message>
    <message>
        <source>polarization: 0, 1, 2 или 3</source>
        <translation>polarization: 0, 1, 2 or 3</translation>
    </message>
    <message>
        <source>system: 0 или 1</source>
        <translation>system: 0 or 1</translation>
    </message>
    <message>
        <source>хотя бы один транспондер</source>
        <translation>at least one transponder</translation>
    </message>
    <message>
        <source>раздел %1</source>
        <translation>the section %1</translation>
    </message>
    <message>
        <source>строка «номер=значение» или «[раздел]»</source>
        <translation>a line “number=value” or “[section]”</translation>
    </message>
    <message>
        <source>частота,поляризация,символьная скорость,fec[,DVB-S|DVB-S2[,модуляция]]</source>
        <translation>frequency,polarisation,symbol rate,fec[,DVB-S|DVB-S2[,modulation]]</translation>
    </message>
    <message>
        <source>поляризация H, V, L или R</source>
        <translation>polarisation H, V, L or R</translation>
    </message>
    <message>
        <source>DVB-S или DVB-S2</source>
        <translation>DVB-S or DVB-S2</translation>
    </message>
    <message>
        <source>строка «КЛЮЧ = значение» или «[CHANNEL]»</source>
        <translation>a line “KEY = value” or “[CHANNEL]”</translation>
    </message>
    <message>
        <source>DELIVERY_SYSTEM = DVBS или DVBS2</source>
        <translation>DELIVERY_SYSTEM = DVBS or DVBS2</translation>
    </message>
    <message>
        <source>POLARIZATION = HORIZONTAL, VERTICAL, LEFT или RIGHT</source>
        <translation>POLARIZATION = HORIZONTAL, VERTICAL, LEFT or RIGHT</translation>
    </message>
    <message>
        <source>строка «S|S2 частота поляризация символьная_скорость fec»</source>
        <translation>a line “S|S2 frequency polarisation symbol_rate fec”</translation>
    </message>
    <message>
        <source>строка не длиннее %1 байт</source>
        <translation>a line of at most %1 bytes</translation>
    </message>
    <message>
        <source>не больше %1 транспондеров в файле</source>
        <translation>at most %1 transponders in the file</translation>
    </message>
</context>
<context>
    <name>UndoStep</name>
    <message>
        <source>удаление каналов спутника</source>
        <translation>delete channels of satellite</translation>
    </message>
    <message>
        <source>удаление каналов транспондера</source>
        <translation>delete channels of transponder</translation>
    </message>
    <message numerus="yes">
        <source>удаление %n каналов</source>
        <translation>
            <numerusform>delete %n channel</numerusform>
            <numerusform>delete %n channels</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>перемещение %n каналов</source>
        <translation>
            <numerusform>move %n channel</numerusform>
            <numerusform>move %n channels</numerusform>
        </translation>
    </message>
    <message>
        <source>удаление каналов</source>
        <translation>delete channels</translation>
    </message>
    <message>
        <source>удаление транспондеров</source>
        <translation>delete transponders</translation>
    </message>
    <message>
        <source>добавление спутника</source>
        <translation>add satellite</translation>
    </message>
    <message>
        <source>добавление транспондера</source>
        <translation>add transponder</translation>
    </message>
    <message>
        <source>добавление канала</source>
        <translation>add channel</translation>
    </message>
    <message>
        <source>изменение спутника</source>
        <translation>change satellite</translation>
    </message>
    <message>
        <source>изменение транспондера</source>
        <translation>change transponder</translation>
    </message>
    <message>
        <source>изменение канала</source>
        <translation>change channel</translation>
    </message>
    <message>
        <source>удаление спутника</source>
        <translation>delete satellite</translation>
    </message>
    <message>
        <source>удаление транспондера</source>
        <translation>delete transponder</translation>
    </message>
    <message>
        <source>удаление канала</source>
        <translation>delete channel</translation>
    </message>
    <message>
        <source>перемещение спутника</source>
        <translation>move satellite</translation>
    </message>
    <message>
        <source>перемещение транспондера</source>
        <translation>move transponder</translation>
    </message>
    <message>
        <source>перемещение канала</source>
        <translation>move channel</translation>
    </message>
    <message>
        <source>сортировка</source>
        <translation>sort</translation>
    </message>
    <message>
        <source>нумерация</source>
        <translation>renumber</translation>
    </message>
    <message>
        <source>добавление из другого списка</source>
        <translation>adding from another list</translation>
    </message>
    <message>
        <source>изменения из другого списка</source>
        <translation>changes from another list</translation>
    </message>
</context>
<context>
    <name>WholeFile</name>
    <message>
        <source>нет такого файла или папки</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>нет прав на доступ</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>диск заполнен</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>диск защищён от записи</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>файл занят другой программой</source>
        <translation>the file is in use by another program</translation>
    </message>
    <message>
        <source>записаны не все байты</source>
        <translation>not all bytes were written</translation>
    </message>
    <message>
        <source>Не удалось открыть файл «%1»: %2</source>
        <translation>Cannot open file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл «%1»: %2</source>
        <translation>Cannot read file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Не удалось создать файл «%1»: %2</source>
        <translation>Cannot create file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Не удалось записать файл «%1»: %2</source>
        <translation>Cannot write file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Не удалось создать папку «%1»</source>
        <translation>Cannot create folder &quot;%1&quot;</translation>
    </message>
    <message>
        <source>файл не удалось переместить</source>
        <translation>the file could not be moved</translation>
    </message>
    <message>
        <source>файл больше %1 МиБ</source>
        <translation>the file is larger than %1 MiB</translation>
    </message>
</context>
</TS>
