<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Brontel</name>
    <message>
        <source>hottest %1 °C</source>
        <translation>самый горячий %1 °C</translation>
    </message>
    <message>
        <source>clock %1 MHz</source>
        <translation>частота %1 МГц</translation>
    </message>
    <message>
        <source>clock %1 to %2 MHz</source>
        <translation>частота от %1 до %2 МГц</translation>
    </message>
    <message>
        <source>processor %1 %2 s</source>
        <translation>процессор %1 %2 с</translation>
    </message>
    <message>
        <source>on %1 one at a time, %2 s each (%3)</source>
        <translation>по одному: %1, по %2 с каждый (%3)</translation>
    </message>
    <message>
        <source>--max-temp: this machine gives no processor temperature, so nothing could keep the limit.</source>
        <translation>--max-temp: эта машина не сообщает температуру процессора, и соблюдать предел было бы нечем.</translation>
    </message>
    <message>
        <source>the wrong result came from processor %1, in cycle %2 of loading one processor at a time.</source>
        <translation>неверный результат дал процессор %1 на круге %2 поочерёдной нагрузки процессоров.</translation>
    </message>
    <message>
        <source>the processor reached %1 °C, the limit of --max-temp %2: burn-in stopped after %3 s.</source>
        <translation>процессор нагрелся до %1 °C, предела --max-temp %2: разогрев остановлен через %3 с.</translation>
    </message>
    <message>
        <source>test %1</source>
        <translation>тест %1</translation>
    </message>
    <message>
        <source>processor</source>
        <translation>процессор</translation>
    </message>
    <message>
        <source>system</source>
        <translation>система</translation>
    </message>
    <message>
        <source>version</source>
        <translation>версия</translation>
    </message>
    <message>
        <source>workloads revision</source>
        <translation>редакция кода тестов</translation>
    </message>
    <message>
        <source>threads</source>
        <translation>потоки</translation>
    </message>
    <message>
        <source>tests</source>
        <translation>тесты</translation>
    </message>
    <message>
        <source>no verdict: the files ran different code for it (another workloads revision)</source>
        <translation>без вывода: в файлах для него работал разный код (другая редакция кода тестов)</translation>
    </message>
    <message>
        <source>no verdict: fewer than %1 repetitions; run with --repetitions 3 or auto</source>
        <translation>без вывода: меньше %1 повторений; запустите с --repetitions 3 или auto</translation>
    </message>
    <message>
        <source>1 repetition</source>
        <translation>1 повторение</translation>
    </message>
    <message>
        <source>%1 repetitions</source>
        <translation>повторений: %1</translation>
    </message>
    <message>
        <source>%1 ms (%2)</source>
        <translation>%1 мс (%2)</translation>
    </message>
    <message>
        <source>Brontel %1: mean times against %2</source>
        <translation>Brontel %1: среднее время в сравнении с %2</translation>
    </message>
    <message>
        <source>not in this file</source>
        <translation>нет в этом файле</translation>
    </message>
    <message>
        <source>test</source>
        <translation>тест</translation>
    </message>
    <message>
        <source>title</source>
        <translation>название</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>repetitions</source>
        <translation>повторения</translation>
    </message>
    <message>
        <source>mean ms</source>
        <translation>среднее, мс</translation>
    </message>
    <message>
        <source>interval ms</source>
        <translation>интервал, мс</translation>
    </message>
    <message>
        <source>interval %</source>
        <translation>интервал, %</translation>
    </message>
    <message>
        <source>score</source>
        <translation>баллы</translation>
    </message>
    <message>
        <source>scaling</source>
        <translation>масштабирование</translation>
    </message>
    <message>
        <source>ratio</source>
        <translation>отношение</translation>
    </message>
    <message>
        <source>ratio low</source>
        <translation>отношение от</translation>
    </message>
    <message>
        <source>ratio high</source>
        <translation>отношение до</translation>
    </message>
    <message>
        <source>p</source>
        <translation>p</translation>
    </message>
    <message>
        <source>verdict</source>
        <translation>вывод</translation>
    </message>
    <message>
        <source>--compare: &apos;%1&apos;: %2</source>
        <translation>--compare: &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>min ms</source>
        <translation>мин., мс</translation>
    </message>
    <message>
        <source>max ms</source>
        <translation>макс., мс</translation>
    </message>
    <message>
        <source>wrote the factory database to &quot;%1&quot;</source>
        <translation>исходная база данных записана в «%1»</translation>
    </message>
    <message>
        <source>, most of it %1 (pid %2)</source>
        <translation>, большую часть — %1 (pid %2)</translation>
    </message>
    <message>
        <source>, the busiest %1 (pid %2) with %3</source>
        <translation>, больше всех — %1 (pid %2), %3 процессора</translation>
    </message>
    <message>
        <source>; the host took %1 processors (steal)</source>
        <translation>; хост забрал %1 процессора (steal)</translation>
    </message>
    <message>
        <source>cannot see other programs on this system: nothing will tell whether they slowed the tests down.</source>
        <translation>другие программы в этой системе не видны: ничто не покажет, замедляли ли они тесты.</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>от %1 до %2</translation>
    </message>
    <message>
        <source>Tests:</source>
        <translation>Тесты:</translation>
    </message>
    <message>
        <source>  %1  %2: %3
</source>
        <translation>  %1  %2: %3
</translation>
    </message>
    <message>
        <source>A score is 10,000,000 divided by the average milliseconds; the total is the
sum of the five.
</source>
        <translation>Баллы теста: 10 000 000, делённые на среднее время в миллисекундах; общий
результат: сумма пяти.
</translation>
    </message>
    <message>
        <source>Exit status:</source>
        <translation>Код завершения:</translation>
    </message>
    <message>
        <source>Examples:</source>
        <translation>Примеры:</translation>
    </message>
    <message>
        <source>is a limit of --repetitions auto: use it with that.</source>
        <translation>ограничивает --repetitions auto: укажите его вместе с ним.</translation>
    </message>
    <message>
        <source>Run the tests in the terminal.</source>
        <translation>Запустить тесты в терминале.</translation>
    </message>
    <message>
        <source>The tests to run, numbers %range with commas (default: %default).</source>
        <translation>Какие тесты запустить: номера %range через запятую (по умолчанию: %default).</translation>
    </message>
    <message>
        <source>How often each test runs, %range (default: %default), or &apos;auto&apos;: until the 95 % confidence interval of its mean time is within --precision of the mean, judged from %1 repetitions on, so a few that happen to agree cannot stop it early.</source>
        <translation>Сколько раз запускать каждый тест, %range (по умолчанию: %default), или &apos;auto&apos;: пока 95-процентный доверительный интервал его среднего времени не уложится в --precision от среднего; проверяется начиная с %1 повторений, чтобы несколько случайно совпавших не остановили его раньше времени.</translation>
    </message>
    <message>
        <source>With --repetitions auto: the interval&apos;s half-width in per cent of the mean, %range (default: %default).</source>
        <translation>С --repetitions auto: полуширина интервала в процентах от среднего, %range (по умолчанию: %default).</translation>
    </message>
    <message>
        <source>With --repetitions auto: the most repetitions of a test, %range (default: %default).</source>
        <translation>С --repetitions auto: наибольшее число повторений теста, %range (по умолчанию: %default).</translation>
    </message>
    <message>
        <source>With --repetitions auto: no further repetition of a test after S seconds of them, %range (default: %default).</source>
        <translation>С --repetitions auto: больше не повторять тест, когда его повторения заняли S секунд, %range (по умолчанию: %default).</translation>
    </message>
    <message>
        <source>Run every test on N threads at once, %range, or &apos;all&apos; for every logical processor (default: %default). Above 1, every repetition on N threads follows one on a single thread, and the output gives each test&apos;s scaling.</source>
        <translation>Запускать каждый тест сразу на N потоках, %range, или &apos;all&apos;: на всех логических процессорах (по умолчанию: %default). Больше 1: каждое повторение на N потоках идёт после повторения на одном потоке, и вывод даёт масштабирование каждого теста.</translation>
    </message>
    <message>
        <source>Also write the report file (Windows-1251, CR LF) to FILE.</source>
        <translation>Записать ещё и файл отчета (Windows-1251, CR LF) в FILE.</translation>
    </message>
    <message>
        <source>The report file&apos;s note (with --report).</source>
        <translation>Пометка файла отчета (с --report).</translation>
    </message>
    <message>
        <source>is the note of the report file: use it with --report.</source>
        <translation>задает пометку файла отчета: укажите его вместе с --report.</translation>
    </message>
    <message>
        <source>Print one JSON object instead of the report&apos;s lines (with --burn-in: the burn-in&apos;s figures at its end).</source>
        <translation>Вывести один объект JSON вместо строк отчета (с --burn-in: итоги разогрева в конце).</translation>
    </message>
    <message>
        <source>Add the result to the database as the add window does, under NAME (all five tests, one thread).</source>
        <translation>Добавить результат в базу данных, как окно «Добавить результат», под названием NAME (все пять тестов, один поток).</translation>
    </message>
    <message>
        <source>The database file --save-result adds to (default: the program&apos;s).</source>
        <translation>Файл базы данных, в который добавляет --save-result (по умолчанию: база программы).</translation>
    </message>
    <message>
        <source>is the file --save-result adds to: use it with --save-result.</source>
        <translation>задает файл, в который добавляет --save-result: укажите его вместе с --save-result.</translation>
    </message>
    <message>
        <source>Load every logical processor with the burn-in, checking every result.</source>
        <translation>Нагрузить разогревом все логические процессоры, проверяя каждый результат.</translation>
    </message>
    <message>
        <source>End the burn-in after SECONDS (default: at Ctrl+C).</source>
        <translation>Закончить разогрев через SECONDS секунд (по умолчанию: по Ctrl+C).</translation>
    </message>
    <message>
        <source>Stop the burn-in (status %1) when the hottest processor sensor reaches C degrees Celsius, %range.</source>
        <translation>Остановить разогрев (код %1), когда самый горячий датчик процессора достигнет C градусов Цельсия, %range.</translation>
    </message>
    <message>
        <source>With --run: run each test&apos;s single-thread repetitions on each logical processor in turn, pinned, and give each processor&apos;s speed. With --burn-in: load one logical processor at a time, cycling through them.</source>
        <translation>С --run: выполнять однопоточные повторения каждого теста по очереди на каждом логическом процессоре, с привязкой к нему, и дать скорость каждого процессора. С --burn-in: нагружать логические процессоры по одному, по кругу.</translation>
    </message>
    <message>
        <source>With --burn-in --per-processor: how long each processor is loaded in its turn, %range seconds (default: %default).</source>
        <translation>С --burn-in --per-processor: сколько нагружать каждый процессор в его очередь, %range секунд (по умолчанию: %default).</translation>
    </message>
    <message>
        <source>is each processor&apos;s turn of --per-processor: use it with that.</source>
        <translation>задает очередь каждого процессора в --per-processor: укажите его вместе с ним.</translation>
    </message>
    <message>
        <source>Also write the run&apos;s or the comparison&apos;s figures to FILE as CSV, a row per test (&apos;-&apos;: standard output, in place of the usual text).</source>
        <translation>Записать ещё и показатели прогона или сравнения в FILE в формате CSV, строка на тест (&apos;-&apos;: стандартный вывод вместо обычного текста).</translation>
    </message>
    <message>
        <source>The same figures as a Markdown table.</source>
        <translation>Те же показатели таблицей Markdown.</translation>
    </message>
    <message>
        <source>Also draw the run&apos;s scores, the comparison&apos;s ratios or the burn-in&apos;s seconds as an SVG picture in FILE.</source>
        <translation>Нарисовать ещё и баллы прогона, отношения сравнения или секунды разогрева картинкой SVG в FILE.</translation>
    </message>
    <message>
        <source>Also write the figures for Prometheus to FILE, such as a .prom file in node_exporter&apos;s textfile folder (a burn-in rewrites it every second).</source>
        <translation>Записать ещё и показатели для Prometheus в FILE, например файл .prom в папке textfile у node_exporter (разогрев перезаписывает его каждую секунду).</translation>
    </message>
    <message>
        <source>Write the factory database to FILE, a new file, to start a shared database for --database.</source>
        <translation>Записать исходную базу данных в FILE, новый файл, чтобы начать общую базу для --database.</translation>
    </message>
    <message>
        <source>Brontel, a processor benchmark. Without options it opens its windows; with --run it runs the tests in the terminal, without any display, shows progress on standard error and prints the report on standard output; with --burn-in it runs the burn-in; with --compare it compares the results of runs; with --init-database it writes the factory database to start a shared one.</source>
        <translation>Brontel, тест производительности процессора. Без параметров открывает свои окна; с --run запускает тесты в терминале, без дисплея, показывает ход работы в стандартном потоке ошибок и выводит отчет в стандартный вывод; с --burn-in запускает разогрев; с --compare сравнивает результаты прогонов; с --init-database записывает исходную базу данных, чтобы начать общую.</translation>
    </message>
    <message>
        <source>With --compare: the --run --json results, the base first.</source>
        <translation>С --compare: результаты --run --json, первым — база.</translation>
    </message>
    <message>
        <source>--%1 does not go with %2.</source>
        <translation>--%1 не сочетается с %2.</translation>
    </message>
    <message>
        <source>%1 is given more than once: give each option once.</source>
        <translation>%1 указан больше одного раза: указывайте каждый параметр один раз.</translation>
    </message>
    <message>
        <source>--run, --burn-in and --compare are three modes: choose one.</source>
        <translation>--run, --burn-in и --compare — три разных режима: выберите один.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Лишний аргумент &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Nothing to do: the tests run with --run, the burn-in with --burn-in, a comparison of results with --compare.</source>
        <translation>Нечего делать: тесты запускает --run, разогрев — --burn-in, сравнение результатов — --compare.</translation>
    </message>
    <message>
        <source>--duration takes whole seconds from %1, not &apos;%2&apos;.</source>
        <translation>--duration принимает целое число секунд %1, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--max-temp takes whole degrees Celsius from %1, not &apos;%2&apos;.</source>
        <translation>--max-temp принимает целое число градусов Цельсия %1, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--seconds-each takes whole seconds from %1, not &apos;%2&apos;.</source>
        <translation>--seconds-each принимает целое число секунд %1, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--compare needs two result files or more, the base first: %1.</source>
        <translation>--compare нужны два файла результатов или больше, первым — база: %1.</translation>
    </message>
    <message>
        <source>none was given</source>
        <translation>не указано ни одного</translation>
    </message>
    <message>
        <source>only &apos;%1&apos; was given</source>
        <translation>указан только &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--compare: &apos;%1&apos; is not UTF-8 text; the program takes only file names in UTF-8.</source>
        <translation>--compare: &apos;%1&apos; — не текст UTF-8; программа принимает имена файлов только в UTF-8.</translation>
    </message>
    <message>
        <source>--fail-if-slower takes per cent from 0 to %1, not &apos;%2&apos;.</source>
        <translation>--fail-if-slower принимает проценты от 0 до %1, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--%1 needs a file name, or &apos;-&apos; for standard output.</source>
        <translation>--%1 нужно имя файла или &apos;-&apos; для стандартного вывода.</translation>
    </message>
    <message>
        <source>%1 would all go to standard output: send all but one to files.</source>
        <translation>%1 попали бы в стандартный вывод вместе: направьте в файлы все, кроме одного.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>--init-database needs a file name.</source>
        <translation>--init-database нужно имя файла.</translation>
    </message>
    <message>
        <source>--prometheus needs a file name.</source>
        <translation>--prometheus нужно имя файла.</translation>
    </message>
    <message>
        <source>--tests takes test numbers from %1, such as 1,3,5; not &apos;%2&apos;.</source>
        <translation>--tests принимает номера тестов %1, например 1,3,5, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--threads takes a number from %1 or &apos;all&apos;, not &apos;%2&apos;.</source>
        <translation>--threads принимает число %1 или &apos;all&apos;, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--report needs a file name.</source>
        <translation>--report нужно имя файла.</translation>
    </message>
    <message>
        <source>--report - : the report file is Windows-1251 with CR LF, for the report window; its lines already go to standard output in the terminal&apos;s encoding. Give a file name.</source>
        <translation>--report - : файл отчета записывается в Windows-1251 с CR LF, для окна отчета; его строки и так выводятся в стандартный вывод в кодировке терминала. Укажите имя файла.</translation>
    </message>
    <message>
        <source>--repetitions takes a number from %1 or &apos;auto&apos;, not &apos;%2&apos;.</source>
        <translation>--repetitions принимает число %1 или &apos;auto&apos;, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--precision takes per cent from %1 to %2, not &apos;%3&apos;.</source>
        <translation>--precision принимает проценты от %1 до %2, а не &apos;%3&apos;.</translation>
    </message>
    <message>
        <source>--max-repetitions takes a number from %1, not &apos;%2&apos;.</source>
        <translation>--max-repetitions принимает число %1, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--max-seconds takes whole seconds from %1, not &apos;%2&apos;.</source>
        <translation>--max-seconds принимает целое число секунд %1, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not UTF-8 text; the program takes only file names in UTF-8.</source>
        <translation>--%1: &apos;%2&apos; — не текст UTF-8; программа принимает имена файлов только в UTF-8.</translation>
    </message>
    <message>
        <source>--save-result needs a name for the list of processors.</source>
        <translation>--save-result нужно название для списка процессоров.</translation>
    </message>
    <message>
        <source>--save-result adds a run of all five tests: leave out --tests.</source>
        <translation>--save-result добавляет только прогон всех пяти тестов: уберите --tests.</translation>
    </message>
    <message>
        <source>--save-result: the name has a control character (a tab, an escape), which the list of processors cannot show.</source>
        <translation>--save-result: в названии есть управляющий символ (табуляция, escape), которого список процессоров не покажет.</translation>
    </message>
    <message>
        <source>--save-result: the name has a character the database cannot store (Windows-1251 holds Cyrillic and Western European letters).</source>
        <translation>--save-result: в названии есть знак, который нельзя сохранить в базе данных (Windows-1251 вмещает кириллицу и западноевропейские буквы).</translation>
    </message>
    <message>
        <source>--save-result stores single-thread scores: leave out --threads.</source>
        <translation>--save-result сохраняет однопоточные баллы: уберите --threads.</translation>
    </message>
    <message>
        <source>--save-result stores the window&apos;s single-thread scores: leave out --per-processor.</source>
        <translation>--save-result сохраняет однопоточные баллы, как в окне: уберите --per-processor.</translation>
    </message>
    <message>
        <source>Brontel %1 (package %2)
Copyright (c) 2026 The Brontel developers
MIT licence: see LICENSE, installed as /usr/share/doc/brontel/copyright
</source>
        <translation>Brontel %1 (пакет %2)
Copyright (c) 2026 The Brontel developers
Лицензия MIT: см. LICENSE, установлен как /usr/share/doc/brontel/copyright
</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>не удается записать в стандартный вывод: %1</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. It has %2 bytes, more than the %3 it may have</source>
        <translation>Не удается открыть файл &quot;%1&quot;. В нем %2 байт, больше допустимых %3</translation>
    </message>
    <message>
        <source>done (a burn-in: the duration passed with no wrong result)</source>
        <translation>готово (разогрев: время прошло без неверных результатов)</translation>
    </message>
    <message>
        <source>a file or standard output could not be written; without options, no display
for the windows</source>
        <translation>не удалось записать файл или стандартный вывод; без параметров: нет дисплея
для окон</translation>
    </message>
    <message>
        <source>the burn-in met a wrong result</source>
        <translation>разогрев получил неверный результат</translation>
    </message>
    <message>
        <source>the burn-in stopped at the temperature limit (--max-temp)</source>
        <translation>разогрев остановлен на пределе температуры (--max-temp)</translation>
    </message>
    <message>
        <source>--compare found a test slower than the base by more than --fail-if-slower</source>
        <translation>--compare нашел тест, медленнее базы больше чем на --fail-if-slower</translation>
    </message>
    <message>
        <source>a processor went offline during --per-processor: the tests that finished are
printed, and no file is written</source>
        <translation>процессор отключился во время --per-processor: законченные тесты
выведены, файлы не записаны</translation>
    </message>
    <message>
        <source>interrupted with Ctrl+C: a run prints what finished and a last line saying
which files were written</source>
        <translation>прервано Ctrl+C: прогон выводит законченное и последней строкой
сообщает, какие файлы записаны</translation>
    </message>
    <message>
        <source>interrupted with SIGTERM, as with Ctrl+C</source>
        <translation>прервано SIGTERM, как Ctrl+C</translation>
    </message>
    <message>
        <source>interrupted with SIGHUP, as with Ctrl+C</source>
        <translation>прервано SIGHUP, как Ctrl+C</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>each processor alone, one thread pinned to it: mean time ± its 95 % interval, and score</source>
        <translation>каждый процессор отдельно, один поток привязан к нему: среднее время ± его 95-процентный интервал и баллы</translation>
    </message>
    <message>
        <source>each processor alone, one thread pinned to it: time and score</source>
        <translation>каждый процессор отдельно, один поток привязан к нему: время и баллы</translation>
    </message>
    <message>
        <source>processor %1 is %2 % slower than processor %3 on test %4</source>
        <translation>процессор %1 на %2 % медленнее процессора %3 в тесте %4</translation>
    </message>
    <message>
        <source>test %1 %2 ms, score %3</source>
        <translation>тест %1 %2 мс, баллы %3</translation>
    </message>
    <message>
        <source>the single-thread figures are one processor&apos;s, whichever the system chose</source>
        <translation>однопоточные показатели относятся к одному процессору, какой выбрала система</translation>
    </message>
    <message>
        <source>the single-thread figures are one processor&apos;s: the repetitions ended on processor %1, where the system ran them</source>
        <translation>однопоточные показатели относятся к одному процессору: повторения закончились на процессоре %1, где их выполняла система</translation>
    </message>
    <message>
        <source>the single-thread figures are one processor&apos;s at a time: the repetitions ended on %1, as the system moved the thread</source>
        <translation>однопоточные показатели относятся каждый раз к одному процессору: повторения заканчивались там, куда система переносила поток (%1)</translation>
    </message>
    <message>
        <source>; --per-processor measures each processor alone</source>
        <translation>; --per-processor измеряет каждый процессор отдельно</translation>
    </message>
    <message>
        <source>, against %1 alone</source>
        <translation>, в сравнении с каждым по отдельности: %1</translation>
    </message>
    <message>
        <source>only %1 of this machine&apos;s %2 may be used by this program (its affinity mask, as taskset sets it): the others are left out</source>
        <translation>из %2 процессоров этой машины программе доступны только: %1 (маска привязки, как ее задает taskset); остальные пропущены</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a folder.</source>
        <translation>&apos;%1&apos; — папка.</translation>
    </message>
    <message>
        <source>the folder &apos;%1&apos; does not exist.</source>
        <translation>папки &apos;%1&apos; нет.</translation>
    </message>
    <message>
        <source>the folder &apos;%1&apos; is not writable.</source>
        <translation>в папку &apos;%1&apos; нельзя записывать.</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Не хватает памяти</translation>
    </message>
    <message>
        <source>there is no database file &apos;%1&apos;: &apos;brontel --init-database FILE&apos; starts one.</source>
        <translation>файла базы данных &apos;%1&apos; нет: &apos;brontel --init-database FILE&apos; создает новый.</translation>
    </message>
    <message>
        <source>the database file &apos;%1&apos; is not readable and writable.</source>
        <translation>файл базы данных &apos;%1&apos; недоступен для чтения и записи.</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; exists; the factory database is written only as a new file.</source>
        <translation>%1: &apos;%2&apos; уже есть; исходная база данных записывается только в новый файл.</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is the file %3 reads (&apos;%4&apos;); write to another file.</source>
        <translation>%1: &apos;%2&apos; — файл, который читает %3 (&apos;%4&apos;); запишите в другой файл.</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is the file %3 writes (&apos;%4&apos;); give each its own file.</source>
        <translation>%1: &apos;%2&apos; — файл, который пишет %3 (&apos;%4&apos;); укажите каждому свой файл.</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 мин %2 с</translation>
    </message>
    <message>
        <source>at most %1 left</source>
        <translation>осталось не больше %1</translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation>осталось около %1</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>прервано</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>готово</translation>
    </message>
    <message>
        <source> The burn-in goes on, and tries the file again each second.</source>
        <translation> Разогрев продолжается и пробует записать файл каждую секунду.</translation>
    </message>
    <message>
        <source>is longer than %1 bytes</source>
        <translation>длиннее %1 байт</translation>
    </message>
    <message>
        <source>not JSON (%1 at byte %2)</source>
        <translation>не JSON (%1 на байте %2)</translation>
    </message>
    <message>
        <source>not a result of brontel --run --json</source>
        <translation>не результат brontel --run --json</translation>
    </message>
    <message>
        <source>holds a time that is not above 0</source>
        <translation>содержит время не больше 0</translation>
    </message>
    <message>
        <source>holds a time of more than a day</source>
        <translation>содержит время больше суток</translation>
    </message>
    <message>
        <source>holds more than %1 repetitions</source>
        <translation>содержит больше %1 повторений</translation>
    </message>
    <message>
        <source>nested deeper than a result file is</source>
        <translation>вложен глубже, чем бывает в файле результатов</translation>
    </message>
    <message>
        <source>holds more than %1 tests</source>
        <translation>содержит больше %1 тестов</translation>
    </message>
    <message>
        <source>holds more than %1 threads</source>
        <translation>содержит больше %1 потоков</translation>
    </message>
    <message>
        <source>its &quot;format&quot; is not a format number</source>
        <translation>его &quot;format&quot; — не номер формата</translation>
    </message>
    <message>
        <source>written in format %1 by a newer Brontel (%2); this one reads format %3: compare it with the newer one</source>
        <translation>записан в формате %1 более новой версией Brontel (%2); эта читает формат %3: сравнивайте более новой</translation>
    </message>
    <message>
        <source>is not a revision number</source>
        <translation>не номер редакции</translation>
    </message>
    <message>
        <source>is not a thread count from 1 to %1</source>
        <translation>не число потоков от 1 до %1</translation>
    </message>
    <message>
        <source>%1 bytes, more than a result file has (at most %2 MiB)</source>
        <translation>%1 байт, больше, чем бывает в файле результатов (не больше %2 МиБ)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is missing or not what brontel --run --json writes there</source>
        <translation>&quot;%1&quot; нет, или там не то, что пишет brontel --run --json</translation>
    </message>
    <message>
        <source>&quot;%1&quot; %2, which no run writes</source>
        <translation>&quot;%1&quot; %2, а такого не пишет ни один прогон</translation>
    </message>
    <message>
        <source>out of memory while reading it</source>
        <translation>не хватило памяти, чтобы его прочитать</translation>
    </message>
    <message>
        <source>added &quot;%1&quot; to %2</source>
        <translation>добавлено «%1» в %2</translation>
    </message>
    <message>
        <source>the report &quot;%1&quot; was written</source>
        <translation>отчет «%1» записан</translation>
    </message>
    <message>
        <source>the result saved to &quot;%1&quot;</source>
        <translation>результат сохранен в «%1»</translation>
    </message>
    <message>
        <source>the result was saved to &quot;%1&quot;</source>
        <translation>результат сохранен в «%1»</translation>
    </message>
    <message>
        <source>the metrics &quot;%1&quot; were written</source>
        <translation>метрики «%1» записаны</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was written</source>
        <translation>«%1» записан</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>ничего не записано</translation>
    </message>
    <message>
        <source>processor %1 went offline or refused the thread: the run stopped there, and the tests that finished are shown; nothing was written.</source>
        <translation>процессор %1 отключился или отказался принять поток: прогон на этом остановлен, показаны законченные тесты; ничего не записано.</translation>
    </message>
    <message>
        <source>note: scores of virtual machines drift from run to run; --repetitions 3 or more shows by how much.</source>
        <translation>примечание: баллы виртуальных машин плавают от прогона к прогону; --repetitions 3 или больше покажет, насколько.</translation>
    </message>
    <message>
        <source>warning: %1 threads on %2 this program may use: the threads will share processors, and each gets less than one.</source>
        <translation>предупреждение: потоков %1, а процессоров, доступных этой программе, %2: потоки будут делить процессоры, и каждому достанется меньше одного.</translation>
    </message>
    <message>
        <source>the one processor</source>
        <translation>1</translation>
    </message>
    <message>
        <source>the %1 processors</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>standard output is closed: nothing would be seen.</source>
        <translation>стандартный вывод закрыт: ничего не было бы видно.</translation>
    </message>
    <message>
        <source>logical processors: %1</source>
        <translation>логических процессоров: %1</translation>
    </message>
    <message>
        <source>, physical cores: %1</source>
        <translation>, физических ядер: %1</translation>
    </message>
    <message>
        <source>system: %1, %2, %3</source>
        <translation>система: %1, %2, %3</translation>
    </message>
    <message>
        <source>, virtual machine</source>
        <translation>, виртуальная машина</translation>
    </message>
    <message>
        <source>processor: %1</source>
        <translation>процессор: %1</translation>
    </message>
    <message>
        <source>threads: %1</source>
        <translation>потоков: %1</translation>
    </message>
    <message>
        <source>Results:</source>
        <translation>Результаты:</translation>
    </message>
    <message>
        <source>Overall result: </source>
        <translation>Общий результат: </translation>
    </message>
    <message>
        <source>Test %1 - %2: </source>
        <translation>Тест %1 - %2: </translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 б.</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>н/а</translation>
    </message>
    <message>
        <source>Tested: %1</source>
        <translation>Тестирование проведено: %1</translation>
    </message>
    <message>
        <source>test %1: 1 thread %2, %3 threads %4, scaling %5</source>
        <translation>тест %1: 1 поток %2, потоков %3: %4, масштабирование %5</translation>
    </message>
    <message>
        <source> (%1 to %2 over %3 rounds)</source>
        <translation> (от %1 до %2, кругов: %3)</translation>
    </message>
    <message>
        <source>Score (higher is faster); whiskers: the repetitions&apos; range</source>
        <translation>Баллы (больше — быстрее); усы: разброс повторений</translation>
    </message>
    <message>
        <source>score, points (10,000,000 / mean ms)</source>
        <translation>баллы (10 000 000 / среднее время, мс)</translation>
    </message>
    <message>
        <source>Scaling on %1 threads (1 = each thread as fast as one alone)</source>
        <translation>Масштабирование на %1 потоках (1 = каждый поток так же быстр, как один)</translation>
    </message>
    <message>
        <source>scaling, threads&apos; speed / (%1 × one thread&apos;s)</source>
        <translation>масштабирование, скорость потоков / (%1 × скорость одного потока)</translation>
    </message>
    <message>
        <source>Brontel run on %1 threads</source>
        <translation>Прогон Brontel на %1 потоках</translation>
    </message>
    <message>
        <source>Brontel run on 1 thread</source>
        <translation>Прогон Brontel на 1 потоке</translation>
    </message>
    <message>
        <source>Mean time against %1 (below 1 faster); whiskers: 95 % interval</source>
        <translation>Среднее время относительно %1 (меньше 1 — быстрее); усы: 95-процентный интервал</translation>
    </message>
    <message>
        <source>time ratio, mean time / %1&apos;s</source>
        <translation>отношение времени, среднее время / время %1</translation>
    </message>
    <message>
        <source>Brontel comparison</source>
        <translation>Сравнение Brontel</translation>
    </message>
    <message>
        <source>time, s</source>
        <translation>время, с</translation>
    </message>
    <message>
        <source>Hottest processor temperature, °C</source>
        <translation>Температура самого горячего процессора, °C</translation>
    </message>
    <message>
        <source>Mean processor clock, MHz</source>
        <translation>Средняя частота процессора, МГц</translation>
    </message>
    <message>
        <source>Brontel burn-in, one of %1 processors at a time</source>
        <translation>Разогрев Brontel, по одному из %1 процессоров</translation>
    </message>
    <message>
        <source>Brontel burn-in on %1 processors</source>
        <translation>Разогрев Brontel на %1 процессорах</translation>
    </message>
    <message>
        <source>32-bit integer arithmetic</source>
        <translation>32-битная целочисленная арифметика</translation>
    </message>
    <message>
        <source>extended-precision arithmetic</source>
        <translation>арифметика повышенной точности</translation>
    </message>
    <message>
        <source>random integers down the columns</source>
        <translation>случайные целые числа по столбцам</translation>
    </message>
    <message>
        <source>sine, cosine and division</source>
        <translation>синус, косинус и деление</translation>
    </message>
    <message>
        <source>read-modify-write along the rows</source>
        <translation>чтение, изменение и запись по строкам</translation>
    </message>
    <message>
        <source>Try &apos;brontel --help&apos; for more information.</source>
        <translation>Подробнее: &apos;brontel --help&apos;.</translation>
    </message>
    <message>
        <source>The thread could not be moved to processor %1: the system refused it, or the processor went offline.</source>
        <translation>Не удалось перенести поток на процессор %1: система отказала или процессор отключился.</translation>
    </message>
    <message>
        <source>cannot start %1 threads: %2</source>
        <translation>не удается запустить %1 потоков: %2</translation>
    </message>
    <message>
        <source>the files differ in %1</source>
        <translation>файлы различаются: %1</translation>
    </message>
    <message>
        <source>processor %1</source>
        <translation>процессор %1</translation>
    </message>
    <message>
        <source>processors %1</source>
        <translation>процессоры %1</translation>
    </message>
    <message>
        <source>interrupted: %1</source>
        <translation>прервано: %1</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 и %2</translation>
    </message>
    <message>
        <source>test %1: mean %2 on 1 thread, %3 on %4 threads, over %5 repetitions</source>
        <translation>тест %1: в среднем %2 на 1 потоке, %3 на %4 потоках, повторений: %5</translation>
    </message>
    <message>
        <source>test %1: mean %2, over %3 repetitions</source>
        <translation>тест %1: в среднем %2, повторений: %3</translation>
    </message>
    <message>
        <source>burn-in %1 s: processor %2 (cycle %3), %4 of %5 processors busy, %6 million steps/s</source>
        <translation>разогрев %1 с: процессор %2 (круг %3), занято %4 из %5 процессоров, %6 млн шагов/с</translation>
    </message>
    <message>
        <source>burn-in %1 s: %2 of %3 processors busy, %4 million steps/s (%5 per busy processor)</source>
        <translation>разогрев %1 с: занято %2 из %3 процессоров, %4 млн шагов/с (%5 на занятый процессор)</translation>
    </message>
    <message>
        <source>no wrong result in %1 s %2, %3 processors busy on average, %4 million steps/s per busy processor</source>
        <translation>ни одного неверного результата за %1 с %2, в среднем занято %3 процессора, %4 млн шагов/с на занятый процессор</translation>
    </message>
    <message>
        <source>no wrong result in %1 s on %2 processors, %3 of them busy on average, %4 million steps/s per busy processor</source>
        <translation>ни одного неверного результата за %1 с на %2 процессорах, из них в среднем занято %3, %4 млн шагов/с на занятый процессор</translation>
    </message>
    <message>
        <source>; only %1 % of the load it asked for was reached (less than %2 %): the figures are of a lighter load</source>
        <translation>; достигнуто лишь %1 % заданной нагрузки (меньше %2 %): показатели относятся к более легкой нагрузке</translation>
    </message>
    <message>
        <source>test %1 on threads</source>
        <translation>тест %1 на потоках</translation>
    </message>
    <message>
        <source>%1, threads</source>
        <translation>%1, потоки</translation>
    </message>
    <message>
        <source>no geometric mean: the files ran different code for every test</source>
        <translation>среднего геометрического нет: в файлах для каждого теста работал разный код</translation>
    </message>
    <message>
        <source>; test %1 left out: the files ran different code for it</source>
        <translation>; тест %1 не учтен: в файлах для него работал разный код</translation>
    </message>
    <message>
        <source>; tests %1 left out: the files ran different code for them</source>
        <translation>; тесты %1 не учтены: в файлах для них работал разный код</translation>
    </message>
    <message>
        <source>geometric mean of the %1 time ratios (tests %2 on one thread; not a total):</source>
        <translation>среднее геометрическое %1 отношений времени (тесты %2 на одном потоке; это не итог):</translation>
    </message>
    <message>
        <source>geometric mean of the time ratios</source>
        <translation>среднее геометрическое отношений времени</translation>
    </message>
    <message>
        <source>warning: &apos;%1&apos; was measured while other programs or the host took processor time from its tests: its times may tell of that load, not of the machine.</source>
        <translation>предупреждение: &apos;%1&apos; измерен, пока другие программы или хост отнимали процессорное время у его тестов: его время может отражать эту нагрузку, а не саму машину.</translation>
    </message>
    <message>
        <source>own processor share</source>
        <translation>своя доля процессора</translation>
    </message>
    <message>
        <source>others processors</source>
        <translation>процессоры других программ</translation>
    </message>
    <message>
        <source>of the machine&apos;s %1 processors, this run used %2, other programs %3, the host %4 (steal), and %5 stayed idle</source>
        <translation>из %1 процессоров машины этот прогон занял %2, другие программы %3, хост %4 (steal), а %5 простаивали</translation>
    </message>
    <message>
        <source>of the machine&apos;s %1 processors, this run used %2, other programs %3, and %4 stayed idle</source>
        <translation>из %1 процессоров машины этот прогон занял %2, другие программы %3, а %4 простаивали</translation>
    </message>
    <message>
        <source>%1 processors unaccounted for</source>
        <translation>не учтено процессоров: %1</translation>
    </message>
    <message>
        <source>the counters give %1 processors more than there are</source>
        <translation>счетчики насчитали на %1 процессора больше, чем есть</translation>
    </message>
    <message>
        <source>%1: each thread had %2 % of a processor; other programs used %3 processors</source>
        <translation>%1: каждому потоку досталось %2 % процессора; другие программы заняли %3 процессора</translation>
    </message>
    <message>
        <source>%1: the run had %2 % of a processor; other programs used %3 processors</source>
        <translation>%1: прогону досталось %2 % процессора; другие программы заняли %3 процессора</translation>
    </message>
    <message>
        <source>other programs used %1 processors</source>
        <translation>другие программы заняли %1 процессора</translation>
    </message>
    <message>
        <source>%1 and the host took %2 (steal)</source>
        <translation>%1, а хост забрал %2 (steal)</translation>
    </message>
    <message>
        <source>test %1 on %2 threads</source>
        <translation>тест %1 на %2 потоках</translation>
    </message>
    <message>
        <source>  brontel --run
  brontel --run --tests 1,3 --repetitions 3 --report report.txt --note &quot;fan at full speed&quot;
  brontel --run --threads all --json &gt; result.json
  brontel --run --repetitions auto --precision 0.5 --max-repetitions 50
  brontel --run --repetitions 10 --warmup 2 --cpu 0-1 --quiet
  brontel --run --save-result &quot;My PC, 4.2 GHz&quot;
  brontel --run --save-result &quot;Server 12&quot; --database /srv/shared/database.btl
  brontel --burn-in --duration 600
  brontel --burn-in --max-temp 90 --json &gt; burn-in.json
  brontel --run --repetitions 5 --json &gt; before.json
  brontel --compare before.json after.json --plot ratio.svg --export-markdown ratio.md
  brontel --compare before.json after.json --fail-if-slower 5 --json
  brontel --run --repetitions 3 --plot - &gt; run.svg
  brontel --burn-in --duration 600 --plot burn-in.svg
  brontel --run --tests 1,3 --repetitions 5 --per-processor
  brontel --burn-in --per-processor --seconds-each 30 --duration 600
  brontel --run --prometheus /var/lib/prometheus/node-exporter/brontel.prom
  brontel --init-database /srv/shared/database.btl
</source>
        <translation>  brontel --run
  brontel --run --tests 1,3 --repetitions 3 --report report.txt --note &quot;вентилятор на полной скорости&quot;
  brontel --run --threads all --json &gt; result.json
  brontel --run --repetitions auto --precision 0.5 --max-repetitions 50
  brontel --run --repetitions 10 --warmup 2 --cpu 0-1 --quiet
  brontel --run --save-result &quot;Мой ПК, 4.2 ГГц&quot;
  brontel --run --save-result &quot;Сервер 12&quot; --database /srv/shared/database.btl
  brontel --burn-in --duration 600
  brontel --burn-in --max-temp 90 --json &gt; burn-in.json
  brontel --run --repetitions 5 --json &gt; before.json
  brontel --compare before.json after.json --plot ratio.svg --export-markdown ratio.md
  brontel --compare before.json after.json --fail-if-slower 5 --json
  brontel --run --repetitions 3 --plot - &gt; run.svg
  brontel --burn-in --duration 600 --plot burn-in.svg
  brontel --run --tests 1,3 --repetitions 5 --per-processor
  brontel --burn-in --per-processor --seconds-each 30 --duration 600
  brontel --run --prometheus /var/lib/prometheus/node-exporter/brontel.prom
  brontel --init-database /srv/shared/database.btl
</translation>
    </message>
    <message>
        <source>With --save-result: save the result even when other programs or the host took processor time from the tests, which is refused otherwise.</source>
        <translation>С --save-result: сохранить результат, даже если другие программы или хост отнимали процессорное время у тестов (без него такой результат не сохраняется).</translation>
    </message>
    <message>
        <source>saves a contended result with --save-result: use it with that.</source>
        <translation>сохраняет через --save-result результат, измеренный под чужой нагрузкой: укажите его вместе с ним.</translation>
    </message>
    <message>
        <source>Run each test N times untimed before its timed repetitions, so caches and clocks settle first, %range (default: %default).</source>
        <translation>Выполнить каждый тест N раз без замера (прогрев) перед замеряемыми повторениями, чтобы кэши и частоты успели установиться, %range (по умолчанию: %default).</translation>
    </message>
    <message>
        <source>No progress on standard error; warnings are still shown.</source>
        <translation>Не показывать ход работы в стандартном потоке ошибок; предупреждения выводятся как обычно.</translation>
    </message>
    <message>
        <source>Run only on these logical processors, in the kernel&apos;s list format such as 0-3,8,10-11, as taskset narrows them: --threads all, --per-processor and the burn-in follow it. Each must be one this program may use.</source>
        <translation>Работать только на этих логических процессорах, заданных списком в формате ядра, например 0-3,8,10-11, как их ограничивает taskset: --threads all, --per-processor и разогрев следуют ему. Каждый должен быть доступен этой программе.</translation>
    </message>
    <message>
        <source>--cpu: this system does not let a program choose its processors.</source>
        <translation>--cpu: эта система не дает программе выбирать процессоры.</translation>
    </message>
    <message>
        <source>--cpu takes logical processors in the kernel&apos;s list format, such as 0-3,8,10-11; not &apos;%1&apos;.</source>
        <translation>--cpu принимает логические процессоры списком в формате ядра, например 0-3,8,10-11, а не &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--cpu names processors this program may not use: %1 (it may use %2).</source>
        <translation>--cpu называет процессоры, недоступные этой программе: %1 (ей доступны: %2).</translation>
    </message>
    <message>
        <source>--warmup takes a number from %1, not &apos;%2&apos;.</source>
        <translation>--warmup принимает число %1, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>processor %1 measured %2 % slower than processor %3 on test %4 while %5: so it is not the hardware&apos;s difference</source>
        <translation>процессор %1 оказался на %2 % медленнее процессора %3 в тесте %4, но при этом %5: значит, это не разница оборудования</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>about %1, at most %2 left</source>
        <translation>осталось около %1, не больше %2</translation>
    </message>
    <message>
        <source>%1, repetition %2 of at most %3</source>
        <translation>%1, повторение %2 (всего не больше %3)</translation>
    </message>
    <message>
        <source>%1, repetition %2 of %3</source>
        <translation>%1, повторение %2 из %3</translation>
    </message>
    <message>
        <source>%1, warm-up %2 of %3</source>
        <translation>%1, прогрев %2 из %3</translation>
    </message>
    <message>
        <source>--save-result: other programs or the host took processor time from the tests, as the lines above say, so their scores are not this machine&apos;s: nothing was saved to %1. Run again on a quiet machine, or add --force to save it anyway.</source>
        <translation>--save-result: другие программы или хост отнимали процессорное время у тестов, как сказано выше, поэтому их баллы — не баллы этой машины: в %1 ничего не сохранено. Запустите снова на свободной машине или добавьте --force, чтобы все равно сохранить.</translation>
    </message>
    <message>
        <source>repetition %1 (%2 ms)</source>
        <translation>повторение %1 (%2 мс)</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>еще %1</translation>
    </message>
    <message>
        <source>warning: %1: %2 of %3 repetitions are outliers, farther than %4 scaled median absolute deviations and %5 % (%6 ms) from the median %7 ms: %8</source>
        <translation>предупреждение: %1: выбросы в %2 из %3 повторений, дальше от медианы %7 мс, чем на %4 масштабированных медианных абсолютных отклонений и %5 % (%6 мс): %8</translation>
    </message>
    <message>
        <source>warning: %1: the first repetitions were slower than the median %2 ms, a warm-up rather than outliers: %3; --warmup %4 runs that many untimed first</source>
        <translation>предупреждение: %1: первые повторения шли медленнее медианы %2 мс, это разогрев, а не выбросы: %3; --warmup %4 сначала выполнит столько же без замера времени</translation>
    </message>
    <message>
        <source>warning: %1 varied by %2 % between repetitions (%3 to %4 ms): its score is not steady</source>
        <translation>предупреждение: %1 разошелся на %2 % между повторениями (от %3 до %4 мс): его баллы неустойчивы</translation>
    </message>
    <message>
        <source>warning: %1 varied by %2 % between repetitions (%3 to %4 ms): its score is not steady, the machine was busy: %5</source>
        <translation>предупреждение: %1 разошелся на %2 % между повторениями (от %3 до %4 мс): его баллы неустойчивы, машина была занята: %5</translation>
    </message>
    <message>
        <source>warning: %1 varied by %2 % between repetitions (%3 to %4 ms) while nothing else measurable ran: its score is not steady; the host&apos;s other guests cannot be seen from inside this virtual machine</source>
        <translation>предупреждение: %1 разошелся на %2 % между повторениями (от %3 до %4 мс), хотя ничего другого заметного не работало: его баллы неустойчивы; других гостей хоста изнутри этой виртуальной машины не видно</translation>
    </message>
    <message>
        <source>warning: %1 varied by %2 % between repetitions (%3 to %4 ms) while nothing else measurable ran: its score is not steady</source>
        <translation>предупреждение: %1 разошелся на %2 % между повторениями (от %3 до %4 мс), хотя ничего другого заметного не работало: его баллы неустойчивы</translation>
    </message>
    <message>
        <source>test %1 on processor %2</source>
        <translation>тест %1 на процессоре %2</translation>
    </message>
    <message>
        <source>Steps per second of the loaded processor, millions</source>
        <translation>Шагов в секунду на нагруженном процессоре, млн</translation>
    </message>
    <message>
        <source>Steps per second per busy processor, millions</source>
        <translation>Шагов в секунду на занятый процессор, млн</translation>
    </message>
    <message>
        <source>The system refused to run the program on the chosen processors; one may have gone offline.</source>
        <translation>Система отказалась запускать программу на выбранных процессорах; возможно, один из них отключился.</translation>
    </message>
    <message>
        <source>burn-in %1 s: processor %2 (cycle %3), %4 of %5 processor busy, %6 million steps/s</source>
        <translation>разогрев %1 с: процессор %2 (круг %3), занято %4 из %5 процессора, %6 млн шагов/с</translation>
    </message>
    <message>
        <source>burn-in %1 s: %2 of %3 processor busy, %4 million steps/s (%5 per busy processor)</source>
        <translation>разогрев %1 с: занято %2 из %3 процессора, %4 млн шагов/с (%5 на занятый процессор)</translation>
    </message>
    <message>
        <source>no wrong result in %1 s on %2 processor, %3 of it busy on average, %4 million steps/s per busy processor</source>
        <translation>ни одного неверного результата за %1 с на %2 процессоре, в среднем он занят на %3, %4 млн шагов/с на занятый процессор</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; is busy: a program that only reads it holds a lock on it, and no lock file for its writers can be made or used beside it. Let the writers create files in its folder, or end that program (&apos;fuser -v &quot;%1&quot;&apos; names the programs that have it open)</source>
        <translation>База данных «%1» занята: её держит заблокированной программа, которая только читает её, а файл блокировки для записывающих рядом с ней нельзя создать или использовать. Разрешите записывающим создавать файлы в её папке или завершите ту программу (&apos;fuser -v &quot;%1&quot;&apos; назовёт программы, открывшие её)</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; is busy: another copy of the program kept it locked for %2 s. Try again once that copy has finished</source>
        <translation>База данных «%1» занята: другая копия программы держала её заблокированной %2 с. Попробуйте ещё раз, когда та копия закончит</translation>
    </message>
    <message>
        <source>warning: the report file &quot;%1&quot; is in Windows-1251, which has no %2: each was written as &quot;?&quot;.</source>
        <translation>предупреждение: файл отчёта «%1» записан в Windows-1251, где нет %2: каждый такой знак записан как «?».</translation>
    </message>
    <message>
        <source>faster (p %1)</source>
        <translation>быстрее (p %1)</translation>
    </message>
    <message>
        <source>slower (p %1)</source>
        <translation>медленнее (p %1)</translation>
    </message>
    <message>
        <source>within %1 %</source>
        <translation>в пределах %1 %</translation>
    </message>
    <message>
        <source>no clear difference (p %1)</source>
        <translation>явной разницы нет (p %1)</translation>
    </message>
    <message>
        <source>%1× the time (score ×%2)</source>
        <translation>%1× времени (балл ×%2)</translation>
    </message>
    <message>
        <source>, 95 % CI %1 to %2</source>
        <translation>, 95 % ДИ от %1 до %2</translation>
    </message>
    <message>
        <source>%1 ms, 95 % CI ± %2 % (%3)</source>
        <translation>%1 мс, 95 % ДИ ± %2 % (%3)</translation>
    </message>
    <message>
        <source>the geometric mean</source>
        <translation>среднее геометрическое</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 в %2</translation>
    </message>
    <message>
        <source>not in %1</source>
        <translation>нет в %1</translation>
    </message>
    <message>
        <source>fewer than %1 repetitions</source>
        <translation>меньше %1 повторений</translation>
    </message>
    <message>
        <source>a test without an interval</source>
        <translation>у теста нет интервала</translation>
    </message>
    <message>
        <source>another workloads revision</source>
        <translation>другая редакция нагрузок</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>contended</source>
        <translation>под нагрузкой</translation>
    </message>
    <message>
        <source>--fail-if-slower cannot judge %1: passing needs a verdict on each; run with --repetitions 3 or auto, on the same workloads revision.</source>
        <translation>--fail-if-slower не может судить о %1: чтобы пройти, нужен вывод о каждом; запустите с --repetitions 3 или auto, на той же редакции нагрузок.</translation>
    </message>
    <message>
        <source>slower than %1 by more than %2 %: %3 (the lower end of the 95 % CI above %4, Holm-corrected over the ratios judged).</source>
        <translation>медленнее %1 больше чем на %2 %: %3 (нижний край 95 % ДИ выше %4, с поправкой Холма на все оценённые отношения).</translation>
    </message>
    <message>
        <source>Compare result files of --run --json, the first the base: each test&apos;s mean time with its 95 % confidence interval, the ratio to the base&apos;s time (and the score&apos;s) with its 95 % CI, built on the log scale from both files&apos; spreads, and a verdict: slower or faster when the CI leaves out 1 and the change passes --min-difference, within it when the change is smaller, else no clear difference (%1 repetitions or more in both).</source>
        <translation>Сравнить файлы результатов --run --json, первый — база: среднее время каждого теста с 95-процентным доверительным интервалом, отношение ко времени базы (и к баллу) с его 95 % ДИ, построенным в логарифмической шкале по разбросу обоих файлов, и вывод: медленнее или быстрее, если ДИ не содержит 1 и изменение больше --min-difference, в пределах него, если изменение меньше, иначе явной разницы нет (%1 повторения или больше в обоих).</translation>
    </message>
    <message>
        <source>With --compare: end with status %1 when the data show a test, or the geometric mean of the time ratios, slower than the base&apos;s by more than PCT per cent: the lower end of its 95 % CI lies above 1 + PCT/100, to the two decimals printed, with Holm&apos;s correction over all the ratios gated, so that the whole family has a 5 % chance of a false alarm. A ratio it cannot judge (too few repetitions, another workloads revision, a test missing from a file) ends it with status %2.</source>
        <translation>С --compare: завершиться с кодом %1, если данные показывают, что тест или среднее геометрическое отношений времени медленнее базы больше чем на PCT процентов: нижний край его 95 % ДИ лежит выше 1 + PCT/100 с точностью до двух печатаемых знаков, с поправкой Холма на все проверяемые отношения, так что у всего семейства 5 % шанс ложной тревоги. Отношение, о котором судить нельзя (мало повторений, другая редакция нагрузок, тест есть не во всех файлах), завершает с кодом %2.</translation>
    </message>
    <message>
        <source>With --compare: the smallest change of time, either way, that a verdict calls slower or faster, %range per cent (default: %default); a smaller one is &apos;within PCT %&apos;.</source>
        <translation>С --compare: наименьшее изменение времени в любую сторону, которое вывод называет «медленнее» или «быстрее», %range процентов (по умолчанию %default); меньшее — «в пределах PCT %».</translation>
    </message>
    <message>
        <source>--min-difference takes per cent from 0 to %1, not &apos;%2&apos;.</source>
        <translation>--min-difference принимает проценты от 0 до %1, а не &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>%1 ms, 95 % CI ± %2 % (median %3 ms)</source>
        <translation>%1 мс, 95 % ДИ ± %2 % (медиана %3 мс)</translation>
    </message>
    <message>
        <source>standard output is the file %1 reads (&apos;%2&apos;); send it to another file.</source>
        <translation>стандартный вывод — файл, который читает %1 (&apos;%2&apos;); направьте его в другой файл.</translation>
    </message>
    <message>
        <source>standard output is the file %1 writes (&apos;%2&apos;); send it to another file.</source>
        <translation>стандартный вывод — файл, который пишет %1 (&apos;%2&apos;); направьте его в другой файл.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has become &apos;%2&apos;, a file this program reads: it was left as it was, and nothing was written.</source>
        <translation>&apos;%1&apos; стал файлом &apos;%2&apos;, который программа читает: он оставлен как был, ничего не записано.</translation>
    </message>
    <message>
        <source>warning: &apos;%1&apos; ran revision %2 of the workloads, newer than this Brontel knows (%3): no test of it gets a verdict; compare it with a newer Brontel.</source>
        <translation>предупреждение: &apos;%1&apos; измерен на ревизии %2 рабочих нагрузок, более новой, чем знает этот Brontel (%3): ни один его тест не получает вердикта; сравните его с помощью более нового Brontel.</translation>
    </message>
    <message>
        <source>holds a text of more than %1 bytes at byte %2</source>
        <translation>содержит текст длиннее %1 байт на байте %2</translation>
    </message>
    <message>
        <source>holds a number of more than %1 characters at byte %2</source>
        <translation>содержит число длиннее %1 символов на байте %2</translation>
    </message>
    <message>
        <source>appears twice</source>
        <translation>встречается дважды</translation>
    </message>
    <message>
        <source>holds a time below 1 microsecond</source>
        <translation>содержит время меньше 1 микросекунды</translation>
    </message>
    <message>
        <source>the machine was busy: %1</source>
        <translation>машина была занята: %1</translation>
    </message>
    <message>
        <source>most of it %1 (pid %2)</source>
        <translation>большую часть — %1 (pid %2)</translation>
    </message>
    <message>
        <source>each thread had %1 % of a processor</source>
        <translation>каждому потоку досталось %1 % процессора</translation>
    </message>
    <message>
        <source>repetitions varied by %1 %</source>
        <translation>повторения разошлись на %1 %</translation>
    </message>
    <message>
        <source>outliers: %1 of %2 repetitions</source>
        <translation>выбросы: %1 из %2 повторений</translation>
    </message>
    <message>
        <source>test %1: %2</source>
        <translation>тест %1: %2</translation>
    </message>
    <message>
        <source>tests needing attention: %1 of %2; --verbose gives the full accounting</source>
        <translation>тестов, требующих внимания: %1 из %2; --verbose дает полный отчет</translation>
    </message>
    <message>
        <source>other programs cannot be seen on this system</source>
        <translation>другие программы в этой системе не видны</translation>
    </message>
    <message>
        <source>the run was held back to %1 % of a processor per thread</source>
        <translation>прогон сдерживали: %1 % процессора на поток</translation>
    </message>
    <message>
        <source>the run was held back to %1 % of a processor</source>
        <translation>прогон сдерживали: %1 % процессора</translation>
    </message>
    <message>
        <source>pauses (SIGSTOP): %1</source>
        <translation>остановок (SIGSTOP): %1</translation>
    </message>
    <message>
        <source>CPU quota: %1 processors</source>
        <translation>квота процессорного времени: %1 процессора</translation>
    </message>
    <message>
        <source>periods throttled: %1</source>
        <translation>периодов с ограничением: %1</translation>
    </message>
    <message>
        <source>Give every warning on standard error in full: each pass&apos;s and each processor&apos;s, the machine&apos;s processors accounted for, each outlier named. Otherwise a line per test that needs attention and a summary line.</source>
        <translation>Выводить в стандартный поток ошибок все предупреждения полностью: каждого прохода и каждого процессора, учет процессоров машины, каждый выброс поименно. Иначе — строка на каждый тест, требующий внимания, и итоговая строка.</translation>
    </message>
    <message>
        <source>processor %1 measured %2 % slower than processor %3 on test %4 during this run; on a virtual machine this may change from minute to minute</source>
        <translation>процессор %1 в этом прогоне оказался на %2 % медленнее процессора %3 в тесте %4; на виртуальной машине это может меняться от минуты к минуте</translation>
    </message>
    <message>
        <source>about %1 (a guess), at most %2 left</source>
        <translation>осталось около %1 (догадка), не больше %2</translation>
    </message>
    <message>
        <source>about %1 left (a guess from typical times)</source>
        <translation>осталось около %1 (догадка по типичному времени тестов)</translation>
    </message>
    <message>
        <source>warning: %1 varied by %2 % between repetitions (%3 to %4 ms): its score is not steady, %5</source>
        <translation>предупреждение: %1 разошелся на %2 % между повторениями (от %3 до %4 мс): его баллы неустойчивы, %5</translation>
    </message>
    <message>
        <source>; the run was also held back (%1)</source>
        <translation>; прогон к тому же сдерживали (%1)</translation>
    </message>
    <message>
        <source>a wrong option, a report file or database that would be refused, or a result
file --compare cannot read: nothing ran; or --save-result refused a run that
other programs slowed (--force saves it), or an output had become a file the
program reads (which was left as it was); or --fail-if-slower could not
judge a ratio it gates</source>
        <translation>неверный параметр, файл отчета или база данных, которые были бы отвергнуты,
или файл результатов, который --compare не может прочитать: ничего
не запускалось; или --save-result отказался сохранить прогон, замедленный
другими программами (--force сохраняет его), или выходной файл стал файлом,
который программа читает (тот оставлен как был); или --fail-if-slower не смог
судить об отношении, которое проверяет</translation>
    </message>
    <message>
        <source>the system&apos;s monotonic clock stepped during a repetition, which it timed at %1 microseconds: no time of this run can be trusted, and none was kept</source>
        <translation>монотонные часы системы скакнули во время повторения, которое они измерили в %1 микросекунд: ни одному времени этого запуска нельзя доверять, и ни одно не сохранено</translation>
    </message>
    <message>
        <source>its mean&apos;s 95 % CI at ± %1 %, not the %2 % asked for</source>
        <translation>95 % ДИ среднего ± %1 %, а не заданных %2 %</translation>
    </message>
    <message>
        <source>test %1 reached --max-repetitions %2 with its mean&apos;s 95 % CI at ± %3 %, not the %4 % asked for: close other programs, or allow more</source>
        <translation>тест %1 дошел до --max-repetitions %2 с 95 % ДИ среднего ± %3 %, а не заданных %4 %: закройте другие программы или разрешите больше</translation>
    </message>
    <message>
        <source>test %1 reached --max-seconds %2 after %3 repetitions with its mean&apos;s 95 % CI at ± %4 %, not the %5 % asked for: close other programs, or allow more</source>
        <translation>тест %1 дошел до --max-seconds %2 после %3 повторений с 95 % ДИ среднего ± %4 %, а не заданных %5 %: закройте другие программы или разрешите больше</translation>
    </message>
</context>
</TS>
