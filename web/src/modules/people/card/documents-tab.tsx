import { useQuery } from '@tanstack/react-query';
import { FileText } from 'lucide-react';

import { usePanels } from '@/layout/panels/use-panels';
import { docTypeTitle } from '@/shared/people/dictionaries';
import { documentsQuery } from '@/shared/people/queries';
import { countLabel } from '@/shared/text/plural';
import { localIsoDate } from '@/shared/time/local-date';
import { Button } from '@/shared/ui/button';
import { EmptyState } from '@/shared/ui/empty-state';
import { ScreenState } from '@/shared/ui/screen-state';

import { FieldRow } from '../components/field-row';
import { Badge } from '../components/status-badge';
import { PEOPLE_PANELS } from '../model/route';
import { DOCUMENT_FORMS, isDocumentExpired } from '../model/rules';
import { documentRows } from './tab-rows';
import { TabSkeleton } from './tab-skeleton';

import '../people.css';

/**
 * The person's documents. A role without the right to them gets a refusal from the server, shown as an error:
 * an empty list would read as "no documents" and send people to enter them again.
 */
export function DocumentsTab({ employeeId, canEdit }: { employeeId: string; canEdit: boolean }) {
  const documents = useQuery(documentsQuery(employeeId));
  const { openPanel } = usePanels();
  const today = localIsoDate();
  const addButton = canEdit ? (
    <Button
      compact
      onClick={() => {
        openPanel({ view: PEOPLE_PANELS.document, id: employeeId });
      }}
    >
      Добавить документ
    </Button>
  ) : undefined;

  return (
    <div className="people-tab">
      <ScreenState
        data={documents.data}
        error={documents.error}
        subject="документы человека"
        loading={<TabSkeleton lines={3} />}
        onRetry={() => void documents.refetch()}
        empty={
          <EmptyState
            icon={FileText}
            title="Документов не заведено"
            description="Ни паспорта, ни СНИЛС, ни удостоверения охранника. Без действующего удостоверения человека не поставить на пост, где нужен разряд."
            {...(addButton === undefined ? {} : { action: addButton })}
          />
        }
      >
        {(data) => (
          <>
            <div className="people-tab__heading">
              <p className="people-tab__title">
                {countLabel(data.items.length, DOCUMENT_FORMS)}. Показаны последние четыре знака номера —
                полный номер система наружу не отдаёт.
              </p>
              {addButton}
            </div>
            {data.items.map((document) => (
              <section
                key={document.id}
                className="card-block people-block"
                aria-label={docTypeTitle(document.doc_type)}
              >
                <div className="people-block__head">
                  <h3 className="card-block__title">{docTypeTitle(document.doc_type)}</h3>
                  {!document.is_active && <Badge tone="gray">недействующий</Badge>}
                  {isDocumentExpired(document, today) && <Badge tone="red">срок истёк</Badge>}
                </div>
                <dl className="people-group__rows">
                  {documentRows(document).map((row) => (
                    <FieldRow key={row.label} row={row} />
                  ))}
                </dl>
              </section>
            ))}
          </>
        )}
      </ScreenState>
    </div>
  );
}
